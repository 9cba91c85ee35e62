#pragma once
// The pointer position without a round trip on every tick, and without a
// wake-up for every motion. The placement timer only asks whether the
// pointer is on the strip, so the position is looked at only where that
// answer can change: on and next to our own windows.
//
// - On one of our windows, a motion hint (one event, then none until the
//   pointer has been looked at again) says that it moved.
// - The part of the hover zone that sticks out of the window (the rows
//   below the strip) is covered by input-only windows, the sentinels, whose
//   crossing events say that the pointer came there, moved by a device or
//   warped. A sentinel steps aside at once (the pointer is then looked at on
//   every tick until it is away again), so it never keeps a click from the
//   window below.
// - While one of our windows is hidden (by a hover) nothing covers the zone,
//   and the pointer is looked at from time to time, less often once it is
//   far away.
// Elsewhere the pointer can move as it likes without a word to us: the
// answer is then the last position looked at, which was away from our
// windows as well. While another program holds the pointer grabbed (a drag
// it runs), crossing events go to that program only; what happened is seen
// when the grab ends.
#include <X11/Xlib.h>

#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/desktop.h"
#include "platform/linux/x11_connection.h"

namespace hemu::qt::x11 {

// On our own windows: crossing events and motion hints tell of the pointer,
// the map state of a hover that hid the strip, configure events of a move.
constexpr unsigned long kOwnPointerEvents =
    EnterWindowMask | LeaveWindowMask | PointerMotionMask | PointerMotionHintMask;
constexpr unsigned long kOwnEvents = kOwnPointerEvents | StructureNotifyMask;

class PointerTracker {
public:
    explicit PointerTracker(const Connection& x) : x_(x) {}

    // Our own windows, whose events the window cache's masks include.
    const std::unordered_set<::Window>& Own() const { return own_; }
    // Marks one of our windows; false when it was known already. The caller
    // then asks for its events.
    bool AddOwn(::Window w);

    // Crossing and motion events; other windows' are ignored.
    void OnCrossing(const XCrossingEvent& ev);
    void OnMotion(const XMotionEvent& ev);
    void OnUnmapped(::Window w);
    void OnMapped(::Window w);
    void OnConfigured(const XConfigureEvent& ev);
    void OnReparented(const XReparentEvent& ev);
    void OnDestroyed(::Window w);
    // A move of one of our windows to `corner` (root coordinates) was just
    // sent: the sentinels go with it in the same flush, before the window
    // manager's notice confirms the place (or corrects it).
    void OnMoveSent(::Window w, platform::PixelPoint corner);

    // The first of our windows whose place is known: its corner in root
    // coordinates, and whether it is hidden.
    struct OwnPlace {
        ::Window window = 0;
        platform::PixelPoint corner;
        bool hidden = false;
    };
    std::optional<OwnPlace> FirstOwnPlace() const;

    // XWayland's events over our windows can come before its own idea of
    // the pointer has caught up with them, and the motion hint then waits
    // for a look that finds nothing new. With this set, the pointer is
    // looked at on every tick while it is on one of our windows.
    void LookWhileOnOwn(bool look) { lookOnOwn_ = look; }

    // True when the answer cannot change without an event saying so.
    bool KeptByEvents() const { return !dirty_ && !near_ && hidden_.empty() && !(lookOnOwn_ && onOwn_); }

    platform::PixelPoint Position();

    // Pointer reads so far, for the tools that count a program's costs.
    unsigned long Reads() const { return reads_; }

private:
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
        bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
        bool operator==(const Rect&) const = default;
    };
    struct Sentinel {
        ::Window id = 0;
        Rect rect;
        bool mapped = false;
    };
    struct OwnWindow {
        bool geometryKnown = false;
        Rect rect;  // root coordinates
        ::Window parent = 0;
        // Below the window and right of it: where the zone sticks out.
        std::array<Sentinel, 2> sentinels{};
    };

    OwnWindow* Find(::Window w);
    // The window's place on the screen, asked of the server once it is not
    // known from an event.
    void RefreshGeometry(::Window w, OwnWindow& own);
    // Where the pointer counts as near: the hover zone from the window's
    // corner, bounds and rounding included, and the window itself.
    static Rect Zone(const Rect& window);
    // Decides, after a look at the pointer, whether it is near and which
    // sentinels stand.
    void Classify();
    void PlaceSentinels(OwnWindow& own, bool show);
    void HideSentinels(OwnWindow& own);
    bool IsSentinel(::Window w) const;

    const Connection& x_;
    bool dirty_ = true;
    // In a zone's uncovered part: looked at on every tick.
    bool near_ = false;
    bool lookOnOwn_ = false;
    // On one of our shown windows at the last look.
    bool onOwn_ = false;
    // Hidden, and the pointer far from every zone at the last look.
    bool farWhileHidden_ = false;
    platform::PixelPoint pointer_;
    long readNs_ = 0;
    unsigned long reads_ = 0;
    std::unordered_set<::Window> own_;
    std::unordered_map<::Window, OwnWindow> windows_;
    std::unordered_set<::Window> hidden_;
};

}  // namespace hemu::qt::x11
