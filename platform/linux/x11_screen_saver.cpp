/*
 * Keeps one running flag up to date from two sources: the saver's notify events, and a single
 * query made by Running when no event has come first.
 */
#include "platform/linux/x11_screen_saver.h"

#include <X11/extensions/scrnsaver.h>

namespace hemu::qt::x11 {

void ScreenSaverWatch::Select() {
    int errorBase = 0;
    if (XScreenSaverQueryExtension(x_.dpy, &eventBase_, &errorBase)) {
        have_ = true;
        XScreenSaverSelectInput(x_.dpy, x_.root, ScreenSaverNotifyMask);
    }
}

bool ScreenSaverWatch::Handle(const XEvent& ev) {
    // eventBase_ means something only after Select has found the extension.
    if (!have_ || ev.type != eventBase_ + ScreenSaverNotify) return false;
    const auto& notify = reinterpret_cast<const XScreenSaverNotifyEvent&>(ev);
    // "Cycle" reports a saver that is still on.
    running_ = notify.state != ScreenSaverOff;
    known_ = true;
    return true;
}

bool ScreenSaverWatch::Running() {
    if (!known_ && have_) {
        if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
            if (XScreenSaverQueryInfo(x_.dpy, x_.root, info)) running_ = info->state == ScreenSaverOn;
            XFree(info);
        }
    }
    // Set even when the query fails, so later calls return the flag without asking again.
    known_ = true;
    return running_;
}

}  // namespace hemu::qt::x11
