#pragma once
// The pointer position without a round trip on every tick. XInput 2 raw
// motion says that a device moved the pointer, so the next answer asks the
// server; a pointer that a program warps sends no raw motion, and for that
// the crossing events of our own windows say it came or went, and while one
// of them is hidden (by a hover) the pointer is looked at from time to time.
#include <X11/Xlib.h>

#include <unordered_set>

#include "platform/desktop.h"
#include "platform/linux/x11_connection.h"

namespace hemu::qt::x11 {

// On our own windows: crossing events tell of a pointer that was moved
// without a device (a warp sends no raw motion), the map state of a hover
// that hid the strip.
constexpr unsigned long kOwnEvents = EnterWindowMask | LeaveWindowMask | StructureNotifyMask;

class PointerTracker {
public:
    explicit PointerTracker(const Connection& x) : x_(x) {}

    // Once, on a fresh connection.
    void SelectRawMotion();

    // Our own windows, whose events the window cache's masks include.
    const std::unordered_set<::Window>& Own() const { return own_; }
    // Marks one of our windows; false when it was known already. The caller
    // then asks for its events.
    bool AddOwn(::Window w);

    void OnGenericEvent(const XGenericEventCookie& cookie);
    void OnCrossing(::Window w);
    void OnUnmapped(::Window w);
    void OnMapped(::Window w);
    void OnDestroyed(::Window w);

    // True when the position cannot change without an event saying so.
    bool KeptByEvents() const { return !dirty_ && ownHidden_.empty(); }

    platform::PixelPoint Position();

private:
    const Connection& x_;
    bool haveRawMotion_ = false;
    int xiOpcode_ = 0;
    bool dirty_ = true;
    platform::PixelPoint pointer_;
    long readNs_ = 0;
    std::unordered_set<::Window> own_;
    std::unordered_set<::Window> ownHidden_;
};

}  // namespace hemu::qt::x11
