#include "platform/linux/x11_pointer.h"

#include <algorithm>

namespace hemu::qt::x11 {
namespace {

// While one of our windows is hidden under the pointer, nothing tells of the
// pointer leaving: it is looked at this often, and more seldom once it is
// far from every zone (the window is then hidden for another reason, on
// another desktop, say, and shows again as soon as the pointer is seen away).
constexpr long kHiddenPollNs = 200'000'000;
constexpr long kFarHiddenPollNs = 1'000'000'000;
constexpr int kFarPx = 64;

// The hover zone reaches 87 x 18 pixels right of and below the window's
// corner, bounds included; one more of each for the rounding of a corner
// held in twips.
constexpr int kZoneWidthPx = 89;
constexpr int kZoneHeightPx = 20;

int DistanceOutside(int v, int lo, int hi) { return v < lo ? lo - v : v >= hi ? v - hi + 1 : 0; }

}  // namespace

bool PointerTracker::AddOwn(::Window w) {
    if (!own_.insert(w).second) return false;
    windows_.emplace(w, OwnWindow{});
    // The first answer after this must not come from before it.
    dirty_ = true;
    return true;
}

PointerTracker::OwnWindow* PointerTracker::Find(::Window w) {
    const auto it = windows_.find(w);
    return it == windows_.end() ? nullptr : &it->second;
}

bool PointerTracker::IsSentinel(::Window w) const {
    for (const auto& entry : windows_)
        for (const Sentinel& s : entry.second.sentinels)
            if (s.id != 0 && s.id == w) return true;
    return false;
}

void PointerTracker::OnCrossing(const XCrossingEvent& ev) {
    if (ev.type == EnterNotify && IsSentinel(ev.window)) {
        // Out of the way at once, so that a click goes to the window below;
        // from here on the pointer is looked at on every tick.
        for (auto& entry : windows_) HideSentinels(entry.second);
        x_.Flush();
        near_ = true;
        dirty_ = true;
        return;
    }
    if (own_.count(ev.window)) dirty_ = true;
}

void PointerTracker::OnMotion(const XMotionEvent& ev) {
    // A hint: no more motion comes until the pointer has been looked at.
    if (own_.count(ev.window)) dirty_ = true;
}

void PointerTracker::OnUnmapped(::Window w) {
    OwnWindow* own = Find(w);
    if (!own) return;
    hidden_.insert(w);
    HideSentinels(*own);
    x_.Flush();
}

void PointerTracker::OnMapped(::Window w) {
    OwnWindow* own = Find(w);
    if (!own) return;
    hidden_.erase(w);
    // A window manager may have put it elsewhere, in a new frame.
    own->geometryKnown = false;
    dirty_ = true;
}

void PointerTracker::OnConfigured(const XConfigureEvent& ev) {
    OwnWindow* own = Find(ev.window);
    if (!own) return;
    // The window manager's own notice of a move gives root coordinates
    // (ICCCM), and so does the server for a window straight on the root.
    if (ev.send_event || (own->parent != 0 && own->parent == x_.root)) {
        own->rect = Rect{ev.x, ev.y, ev.width + 2 * ev.border_width, ev.height + 2 * ev.border_width};
        own->geometryKnown = true;
        // No look at the pointer: a window moved under it, or away from
        // under it, gets a crossing event from the server like any other
        // window, and so does a sentinel moved there.
        if (!hidden_.count(ev.window)) {
            PlaceSentinels(*own, !near_);
            x_.Flush();
        }
        return;
    }
    own->geometryKnown = false;
    dirty_ = true;
}

void PointerTracker::OnMoveSent(::Window w, platform::PixelPoint corner) {
    OwnWindow* own = Find(w);
    if (!own || !own->geometryKnown || hidden_.count(w)) return;
    own->rect.x = corner.x;
    own->rect.y = corner.y;
    PlaceSentinels(*own, !near_);
}

void PointerTracker::OnReparented(const XReparentEvent& ev) {
    OwnWindow* own = Find(ev.window);
    if (!own) return;
    own->parent = ev.parent;
    own->geometryKnown = false;
    dirty_ = true;
}

void PointerTracker::OnDestroyed(::Window w) {
    if (OwnWindow* own = Find(w)) {
        for (Sentinel& s : own->sentinels)
            if (s.id != 0) XDestroyWindow(x_.dpy, s.id);
        windows_.erase(w);
    }
    own_.erase(w);
    hidden_.erase(w);
}

void PointerTracker::RefreshGeometry(::Window w, OwnWindow& own) {
    if (own.geometryKnown) return;
    const unsigned long errorsBefore = x_.errors;
    XWindowAttributes attributes{};
    ::Window rootReturn = 0, parent = 0, child = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    int rootX = 0, rootY = 0;
    const bool ok = XGetWindowAttributes(x_.dpy, w, &attributes) &&
                    XTranslateCoordinates(x_.dpy, w, x_.root, 0, 0, &rootX, &rootY, &child) &&
                    XQueryTree(x_.dpy, w, &rootReturn, &parent, &children, &count);
    if (children) XFree(children);
    if (!ok || x_.errors != errorsBefore) return;
    const int b = attributes.border_width;
    own.rect = Rect{rootX - b, rootY - b, attributes.width + 2 * b, attributes.height + 2 * b};
    own.parent = parent;
    own.geometryKnown = true;
    // Map events keep this current from here on; a window that was hidden
    // before we took its events has sent none.
    if (attributes.map_state == IsViewable)
        hidden_.erase(w);
    else
        hidden_.insert(w);
}

PointerTracker::Rect PointerTracker::Zone(const Rect& window) {
    return Rect{window.x, window.y, std::max(window.w, kZoneWidthPx), std::max(window.h, kZoneHeightPx)};
}

void PointerTracker::HideSentinels(OwnWindow& own) {
    for (Sentinel& s : own.sentinels) {
        if (!s.mapped) continue;
        XUnmapWindow(x_.dpy, s.id);
        s.mapped = false;
    }
}

void PointerTracker::PlaceSentinels(OwnWindow& own, bool show) {
    const Rect& r = own.rect;
    const Rect z = Zone(r);
    // What the zone holds beyond the window: the rows below it, and the
    // columns right of it where the window is narrower than the zone.
    const std::array<Rect, 2> wanted = {
        Rect{z.x, r.y + r.h, z.w, z.y + z.h - (r.y + r.h)},
        Rect{r.x + r.w, r.y, z.x + z.w - (r.x + r.w), r.h},
    };
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        Sentinel& s = own.sentinels[i];
        const Rect& want = wanted[i];
        const bool needed = show && want.w > 0 && want.h > 0;
        if (!needed) {
            if (s.mapped) XUnmapWindow(x_.dpy, s.id);
            s.mapped = false;
            continue;
        }
        if (s.id == 0) {
            XSetWindowAttributes attributes{};
            // Above the window manager's stacking, and no drawing of its own.
            attributes.override_redirect = True;
            attributes.event_mask = EnterWindowMask;
            s.id = XCreateWindow(x_.dpy, x_.root, want.x, want.y, static_cast<unsigned>(want.w),
                                 static_cast<unsigned>(want.h), 0, 0, InputOnly, CopyFromParent,
                                 CWOverrideRedirect | CWEventMask, &attributes);
            s.rect = want;
        } else if (!(s.rect == want)) {
            XMoveResizeWindow(x_.dpy, s.id, want.x, want.y, static_cast<unsigned>(want.w),
                              static_cast<unsigned>(want.h));
            s.rect = want;
        }
        if (!s.mapped) {
            // Mapped under the pointer, it reports the pointer's entry.
            XMapRaised(x_.dpy, s.id);
            s.mapped = true;
        }
    }
}

void PointerTracker::Classify() {
    const int px = pointer_.x, py = pointer_.y;
    for (auto& [w, own] : windows_) RefreshGeometry(w, own);
    bool near = false;
    bool onOwn = false;
    bool far = !hidden_.empty();
    for (auto& [w, own] : windows_) {
        if (!own.geometryKnown) {
            far = false;
            continue;
        }
        const Rect z = Zone(own.rect);
        if (hidden_.count(w)) {
            const int d = std::max(DistanceOutside(px, z.x, z.x + z.w), DistanceOutside(py, z.y, z.y + z.h));
            far = far && d > kFarPx;
            continue;
        }
        // On the window itself its motion hint tells of the next move.
        if (z.Contains(px, py) && !own.rect.Contains(px, py)) near = true;
        if (own.rect.Contains(px, py)) onOwn = true;
    }
    near_ = near;
    onOwn_ = onOwn;
    farWhileHidden_ = far;
    for (auto& [w, own] : windows_) {
        if (hidden_.count(w) || !own.geometryKnown)
            HideSentinels(own);
        else
            PlaceSentinels(own, !near_);
    }
    x_.Flush();
}

std::optional<PointerTracker::OwnPlace> PointerTracker::FirstOwnPlace() const {
    for (const auto& [w, own] : windows_)
        if (own.geometryKnown) return OwnPlace{w, {own.rect.x, own.rect.y}, hidden_.count(w) > 0};
    return std::nullopt;
}

platform::PixelPoint PointerTracker::Position() {
    bool look = dirty_ || near_ || (lookOnOwn_ && onOwn_);
    if (!look && !hidden_.empty())
        look = MonotonicNs() - readNs_ >= (farWhileHidden_ ? kFarHiddenPollNs : kHiddenPollNs);
    if (!look) return pointer_;
    ::Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int buttons = 0;
    // Also the end of a motion hint: the next motion on our window is told.
    XQueryPointer(x_.dpy, x_.root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &buttons);
    ++reads_;
    pointer_ = platform::PixelPoint{rootX, rootY};
    readNs_ = MonotonicNs();
    dirty_ = false;
    Classify();
    return pointer_;
}

}  // namespace hemu::qt::x11
