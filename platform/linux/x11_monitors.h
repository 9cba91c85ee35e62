#pragma once
// The monitors of the screen as RandR 1.5 lists them (outputs, or monitors
// a user has set up with `xrandr --setmonitor`), in the screen's device
// pixels. The list is kept until RandR reports a change, so asking costs no
// request while nothing changes.
#include <X11/Xlib.h>

#include <vector>

#include "platform/desktop.h"
#include "platform/linux/x11_connection.h"

namespace hemu::qt::x11 {

class MonitorWatch {
public:
    explicit MonitorWatch(Connection& x) : x_(x) {}

    // Asks for RandR's change events on the root.
    void Select();
    // True when `ev` was RandR's, which it then takes into account.
    bool Handle(XEvent& ev);
    // Forgets the list (a new screen size, say).
    void Forget() { known_ = false; }
    // The primary monitor first; empty without RandR 1.5 or when it lists
    // none.
    const std::vector<platform::PixelRect>& Bounds();

private:
    Connection& x_;
    bool present_ = false;
    int eventBase_ = 0;
    bool known_ = false;
    std::vector<platform::PixelRect> bounds_;
};

}  // namespace hemu::qt::x11
