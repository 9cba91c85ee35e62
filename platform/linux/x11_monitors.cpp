#include "platform/linux/x11_monitors.h"

#include <X11/extensions/Xrandr.h>

namespace hemu::qt::x11 {

void MonitorWatch::Select() {
    int errorBase = 0;
    int major = 0, minor = 0;
    if (!XRRQueryExtension(x_.dpy, &eventBase_, &errorBase) || !XRRQueryVersion(x_.dpy, &major, &minor)) return;
    // Monitors came with 1.5; before that there is only the whole screen.
    present_ = major > 1 || (major == 1 && minor >= 5);
    if (!present_) return;
    // A monitor set by a client changes no output; the screen change event
    // is what every such change sends.
    XRRSelectInput(x_.dpy, x_.root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
}

bool MonitorWatch::Handle(XEvent& ev) {
    if (!present_) return false;
    if (ev.type == eventBase_ + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&ev);
        known_ = false;
        return true;
    }
    if (ev.type == eventBase_ + RRNotify) {
        known_ = false;
        return true;
    }
    return false;
}

const std::vector<platform::PixelRect>& MonitorWatch::Bounds() {
    if (known_ || !present_) return bounds_;
    bounds_.clear();
    int count = 0;
    if (XRRMonitorInfo* list = XRRGetMonitors(x_.dpy, x_.root, True, &count)) {
        for (int i = 0; i < count; ++i) {
            const XRRMonitorInfo& m = list[i];
            const platform::PixelRect r{m.x, m.y, m.x + m.width, m.y + m.height};
            if (m.primary)
                bounds_.insert(bounds_.begin(), r);
            else
                bounds_.push_back(r);
        }
        XRRFreeMonitors(list);
    }
    known_ = true;
    return bounds_;
}

}  // namespace hemu::qt::x11
