#pragma once
// The active window as sway's window tree (the get_tree reply) describes it:
// the focused container that holds a window, native or Xwayland.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/linux/active_window_source.h"

namespace hemu::sway {

using compositor::ActiveWindow;
using compositor::WindowMode;

// The focused window in `tree`; empty when the focus is on no window (an
// empty workspace, a split container) or the text is no tree sway sends.
// Its id is sway's container id; its frame takes in the title bar, which
// sway's rect leaves to deco_rect.
std::optional<ActiveWindow> FocusedWindow(std::string_view tree);

}  // namespace hemu::sway
