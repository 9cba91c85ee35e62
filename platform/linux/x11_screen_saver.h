#pragma once
// Whether the screen saver runs, from MIT-SCREEN-SAVER notify events: the
// placement timer asks every tick, and the server is asked only once, for
// the state before the first event.
#include <X11/Xlib.h>

#include "platform/linux/x11_connection.h"

namespace hemu::qt::x11 {

class ScreenSaverWatch {
public:
    explicit ScreenSaverWatch(const Connection& x) : x_(x) {}

    // Once, on a fresh connection; without the extension the answer stays
    // "not running".
    void Select();
    // True when `ev` was the saver's notify event.
    bool Handle(const XEvent& ev);
    bool Running();
    // The server has the extension (known after Select()).
    bool Present() const { return have_; }

private:
    const Connection& x_;
    bool have_ = false;
    int eventBase_ = 0;
    bool known_ = false;
    bool running_ = false;
};

}  // namespace hemu::qt::x11
