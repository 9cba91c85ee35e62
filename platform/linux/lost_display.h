#pragma once
// When the X server goes away (a logout without a session manager, a
// crashed display), Qt's xcb plugin reports "The X11 connection broke" and
// exits, and Xlib calls its I/O error handler and exits: no event of the
// program runs again. While one of these objects lives, both hooks first
// run `save`, once.
#include <functional>

namespace hemu::qt {

class LostDisplaySave {
public:
    explicit LostDisplaySave(std::function<void()> save);
    ~LostDisplaySave();
    LostDisplaySave(const LostDisplaySave&) = delete;
    LostDisplaySave& operator=(const LostDisplaySave&) = delete;
};

}  // namespace hemu::qt
