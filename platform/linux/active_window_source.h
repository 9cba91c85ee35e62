#pragma once
// The active window of a Wayland session as a compositor with a socket of
// its own tells it (sway's IPC, Hyprland's sockets): where it stands, how
// the compositor holds it, and a socket to watch for its changes. The
// owner watches Fd() in its event loop and calls OnReadable().
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/desktop.h"

namespace hemu::compositor {

// How the compositor holds the window. A tiled window's place and size are
// the compositor's: it fills its tile as a maximised window fills the work
// area.
enum class WindowMode { Floating, Tiled, Fullscreen };

struct ActiveWindow {
    // The compositor's id of the window: the same window keeps it for as
    // long as it lives.
    std::int64_t id = 0;
    // Screen pixels of the compositor's layout: the window, its borders and
    // its title bar where the compositor draws one.
    platform::PixelRect frame;
    WindowMode mode = WindowMode::Floating;
    // An X11 window through Xwayland rather than a native one.
    bool x11 = false;
    // The window's process, 0 when the compositor does not know it.
    std::int32_t pid = 0;

    bool operator==(const ActiveWindow&) const = default;
};

class ActiveWindowSource {
public:
    virtual ~ActiveWindowSource() = default;
    virtual int Fd() const = 0;
    // Reads what has arrived. True when the active window changed; Lost()
    // tells when the socket went away (the compositor ended or restarted).
    virtual bool OnReadable() = 0;
    // Asks again without an event: neither sway nor Hyprland tells of a
    // floating window moved by the pointer, so a chase of a floating window
    // asks now and then while it floats.
    virtual void Refresh() = 0;
    virtual bool NeedsRefresh() const = 0;
    virtual bool Lost() const = 0;
    // Empty while no window has the focus, and before the first answer.
    virtual const std::optional<ActiveWindow>& Active() const = 0;
};

// The session's source, started: sway's IPC where $SWAYSOCK names it, else
// Hyprland's where $HYPRLAND_INSTANCE_SIGNATURE does; none elsewhere or
// when nothing answers there.
std::unique_ptr<ActiveWindowSource> ConnectActiveWindowSource();

}  // namespace hemu::compositor
