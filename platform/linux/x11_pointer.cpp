#include "platform/linux/x11_pointer.h"

#include <X11/extensions/XInput2.h>

#include <array>

namespace hemu::qt::x11 {
namespace {

// While one of our windows is hidden under the pointer, a warp away from it
// would go unnoticed: the pointer is then asked for at most this often.
constexpr long kHiddenPollNs = 200'000'000;

}  // namespace

void PointerTracker::SelectRawMotion() {
    int event = 0, error = 0;
    if (XQueryExtension(x_.dpy, "XInputExtension", &xiOpcode_, &event, &error)) {
        int major = 2, minor = 2;
        if (XIQueryVersion(x_.dpy, &major, &minor) == Success) {
            // Raw events of the master pointer do not arrive under every
            // server (Xvfb sends none); those of all devices do.
            std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
            XISetMask(bits.data(), XI_RawMotion);
            XIEventMask mask{};
            mask.deviceid = XIAllDevices;
            mask.mask_len = static_cast<int>(bits.size());
            mask.mask = bits.data();
            haveRawMotion_ = XISelectEvents(x_.dpy, x_.root, &mask, 1) == Success;
        }
    }
}

bool PointerTracker::AddOwn(::Window w) {
    if (!own_.insert(w).second) return false;
    // The first answer after this must not come from before it.
    dirty_ = true;
    return true;
}

void PointerTracker::OnGenericEvent(const XGenericEventCookie& cookie) {
    if (cookie.extension == xiOpcode_ && cookie.evtype == XI_RawMotion) dirty_ = true;
}

void PointerTracker::OnCrossing(::Window w) {
    if (own_.count(w)) dirty_ = true;
}

void PointerTracker::OnUnmapped(::Window w) {
    if (own_.count(w)) ownHidden_.insert(w);
}

void PointerTracker::OnMapped(::Window w) {
    if (ownHidden_.erase(w) > 0) dirty_ = true;
}

void PointerTracker::OnDestroyed(::Window w) {
    own_.erase(w);
    ownHidden_.erase(w);
}

platform::PixelPoint PointerTracker::Position() {
    const bool poll = !ownHidden_.empty() && MonotonicNs() - readNs_ >= kHiddenPollNs;
    if (!dirty_ && !poll) return pointer_;
    ::Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int buttons = 0;
    XQueryPointer(x_.dpy, x_.root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &buttons);
    pointer_ = platform::PixelPoint{rootX, rootY};
    readNs_ = MonotonicNs();
    // Without raw motion events nothing would tell us of the next move.
    dirty_ = !haveRawMotion_;
    return pointer_;
}

}  // namespace hemu::qt::x11
