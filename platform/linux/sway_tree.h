#pragma once
// The active window as sway's window tree (the get_tree reply) describes it:
// the focused container that holds a window, native or Xwayland.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/desktop.h"

namespace hemu::sway {

// How sway holds the window. A tiled window's place and size are sway's:
// it fills its tile as a maximised window fills the work area.
enum class WindowMode { Floating, Tiled, Fullscreen };

struct ActiveWindow {
    // Sway's container id: the same window keeps it for as long as it lives.
    std::int64_t id = 0;
    // Screen pixels of sway's layout: the window, its borders and its title
    // bar (sway's rect leaves the title bar to deco_rect).
    platform::PixelRect frame;
    WindowMode mode = WindowMode::Floating;
    // An X11 window through Xwayland rather than a native one.
    bool x11 = false;
    // The window's process, 0 when sway does not know it.
    std::int32_t pid = 0;
};

// The focused window in `tree`; empty when the focus is on no window (an
// empty workspace, a split container) or the text is no tree sway sends.
std::optional<ActiveWindow> FocusedWindow(std::string_view tree);

}  // namespace hemu::sway
