#include "platform/linux/x11_window_cache.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "platform/linux/x11_pointer.h"
#include "platform/linux/x11_values.h"

namespace hemu::qt::x11 {
namespace {

constexpr int kIconicState = 3;  // ICCCM WM_STATE

}  // namespace

unsigned long WindowCache::MaskFor(::Window w) const {
    unsigned long mask = own_.count(w) ? ownMask_ : 0;
    if (tracked_.count(w)) mask |= kWindowEvents;
    for (const auto& entry : tracked_) {
        const auto& ancestors = entry.second.ancestors;
        if (std::find(ancestors.begin(), ancestors.end(), w) != ancestors.end()) mask |= StructureNotifyMask;
    }
    return mask;
}

template <typename F>
void WindowCache::ForEachConcerned(::Window window, F&& action) {
    for (auto& [id, t] : tracked_) {
        if (id == window || std::find(t.ancestors.begin(), t.ancestors.end(), window) != t.ancestors.end())
            action(t);
    }
}

bool WindowCache::Concerns(::Window window, ::Window client) const {
    if (window == client) return true;
    const auto it = tracked_.find(client);
    if (it == tracked_.end()) return false;
    const auto& ancestors = it->second.ancestors;
    return std::find(ancestors.begin(), ancestors.end(), window) != ancestors.end();
}

::Window WindowCache::KnownParent(::Window client) const {
    const auto it = tracked_.find(client);
    return it != tracked_.end() && it->second.parentKnown ? it->second.parent : 0;
}

Tracked& WindowCache::Track(::Window w) {
    auto it = tracked_.find(w);
    if (it == tracked_.end()) {
        if (tracked_.size() >= kTrackedLimit) Evict();
        it = tracked_.emplace(w, Tracked{}).first;
        it->second.errorsAtSubscribe = x_.errors;
        // Ask for the events before the first read, so that no change
        // falls between the answer and the subscription.
        XSelectInput(x_.dpy, w, static_cast<long>(MaskFor(w)));
    }
    it->second.lastUse = ++useClock_;
    return it->second;
}

void WindowCache::Evict() {
    auto oldest = std::min_element(tracked_.begin(), tracked_.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    if (oldest == tracked_.end()) return;
    const ::Window w = oldest->first;
    const std::vector<::Window> ancestors = std::move(oldest->second.ancestors);
    tracked_.erase(oldest);
    XSelectInput(x_.dpy, w, static_cast<long>(MaskFor(w)));
    for (::Window a : ancestors) XSelectInput(x_.dpy, a, static_cast<long>(MaskFor(a)));
}

::Window WindowCache::ParentOf(::Window w) {
    Tracked& t = Track(w);
    if (!t.parentKnown) {
        ::Window owner = 0;
        t.parent = 0;
        // An owner of "the root" means a group dialog, which has no single
        // window to lead to; so does the group's own leader, which some
        // toolkits (Qt among them) name for a dialog without a parent:
        // it is never shown.
        if (XGetTransientForHint(x_.dpy, w, &owner) && owner != x_.root && owner != w && owner != LeaderOf(w))
            t.parent = owner;
        t.parentKnown = true;
    }
    return t.parent;
}

::Window WindowCache::LeaderOf(::Window w) {
    if (auto leader = x_.Read32(w, x_.atoms[kWmClientLeader], XA_WINDOW, 0, 1); leader && !leader->empty())
        return static_cast<::Window>((*leader)[0]);
    return 0;
}

platform::ShellPart WindowCache::ShellPartOf(::Window w) {
    Tracked& t = Track(w);
    if (!t.shellPartKnown) {
        t.shellPart = platform::ShellPart::Other;
        if (auto types = x_.Read32(w, x_.atoms[kNetWmWindowType], XA_ATOM, 0, 32))
            t.shellPart = ShellPartOfTypes(*types, x_.atoms);
        t.shellPartKnown = true;
    }
    return t.shellPart;
}

void WindowCache::RefreshExtents(::Window w, Tracked& t) {
    if (t.extentsKnown) return;
    t.hasExtents = false;
    t.extentLeft = t.extentRight = t.extentTop = t.extentBottom = 0;
    if (auto e = x_.Read32(w, x_.atoms[kNetFrameExtents], XA_CARDINAL, 0, 4); e && e->size() == 4) {
        t.hasExtents = true;
        t.extentLeft = PropertyLength((*e)[0]);
        t.extentRight = PropertyLength((*e)[1]);
        t.extentTop = PropertyLength((*e)[2]);
        t.extentBottom = PropertyLength((*e)[3]);
    }
    t.extentsKnown = true;
}

void WindowCache::RefreshState(::Window w, Tracked& t) {
    if (t.stateKnown) return;
    bool vert = false, horz = false, hidden = false, iconic = false, full = false;
    if (auto states = x_.Read32(w, x_.atoms[kNetWmState], XA_ATOM, 0, 64)) {
        for (unsigned long s : *states) {
            const auto a = static_cast<Atom>(s);
            vert = vert || a == x_.atoms[kNetWmStateMaxVert];
            horz = horz || a == x_.atoms[kNetWmStateMaxHorz];
            hidden = hidden || a == x_.atoms[kNetWmStateHidden];
            full = full || a == x_.atoms[kNetWmStateFullscreen];
        }
    }
    if (auto wmState = x_.Read32(w, x_.atoms[kWmState], x_.atoms[kWmState], 0, 1); wmState && !wmState->empty())
        iconic = static_cast<long>((*wmState)[0]) == kIconicState;
    using platform::WindowState;
    t.state = (vert && horz) ? WindowState::Maximised : (hidden || iconic) ? WindowState::Minimised : WindowState::Normal;
    // A full-screen window that is minimised shows nothing to step aside for.
    t.fullScreen = full && t.state != WindowState::Minimised;
    t.stateKnown = true;
}

void WindowCache::RefreshAncestors(::Window w, Tracked& t) {
    if (t.ancestorsKnown) return;
    const std::vector<::Window> previous = std::move(t.ancestors);
    t.ancestors.clear();
    t.ancestorPlaces.clear();
    t.ancestorsComplete = false;
    for (::Window a : previous) XSelectInput(x_.dpy, a, static_cast<long>(MaskFor(a)));
    ::Window current = w;
    // A frame is a handful of windows deep; the bound only guards against
    // a tree that changes under our feet.
    for (int depth = 0; depth < 16; ++depth) {
        ::Window rootReturn = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x_.dpy, current, &rootReturn, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent == x_.root) t.ancestorsComplete = true;
        if (parent == 0 || parent == x_.root) break;
        t.ancestors.push_back(parent);
        t.ancestorPlaces.emplace_back();
        XSelectInput(x_.dpy, parent, static_cast<long>(MaskFor(parent)));
        current = parent;
    }
    t.ancestorsKnown = true;
    // Whatever moved before the subscriptions took effect is read below.
    t.geometryKnown = false;
}

bool WindowCache::ReadPlace(::Window w, Configured& place) {
    ::Window rootReturn = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    place.serial = NextRequest(x_.dpy);
    place.known = XGetGeometry(x_.dpy, w, &rootReturn, &x, &y, &width, &height, &border, &depth);
    if (place.known) {
        place.x = x;
        place.y = y;
        place.width = static_cast<int>(width);
        place.height = static_cast<int>(height);
        place.border = static_cast<int>(border);
    }
    return place.known;
}

void WindowCache::RefreshGeometry(::Window w, Tracked& t) {
    if (t.geometryKnown) return;
    const unsigned long errorsBefore = x_.errors;
    if (t.ancestorsComplete && !t.ancestors.empty()) {
        // The frame's windows are read as well: each one's place is what
        // its next event is measured against, so that the first move or
        // restack of the frame after this read is followed from the event
        // alone. Each place counts from the inside of its parent's border,
        // so the client's place on the root is their sum.
        Configured client;
        bool ok = ReadPlace(w, client);
        int left = client.x, top = client.y;
        for (std::size_t i = 0; ok && i < t.ancestors.size(); ++i) {
            Configured& place = t.ancestorPlaces[i];
            ok = ReadPlace(t.ancestors[i], place);
            left += place.x + place.border;
            top += place.y + place.border;
        }
        t.readSerial = client.serial;
        t.geometryOk = ok && x_.errors == errorsBefore;
        if (t.geometryOk) {
            t.outer = platform::PixelRect{left, top, left + client.width + 2 * client.border,
                                          top + client.height + 2 * client.border};
        } else {
            for (Configured& place : t.ancestorPlaces) place.known = false;
        }
        t.geometryKnown = true;
        return;
    }
    ::Window rootReturn = 0, child = 0;
    int x = 0, y = 0, rootX = 0, rootY = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    const bool sized = XGetGeometry(x_.dpy, w, &rootReturn, &x, &y, &width, &height, &border, &depth);
    // The position comes from the translation: what the server did before
    // it is in the answer, what it did after is told by the events.
    t.readSerial = NextRequest(x_.dpy);
    t.geometryOk = sized &&
                   XTranslateCoordinates(x_.dpy, w, x_.root, 0, 0, &rootX, &rootY, &child) &&
                   x_.errors == errorsBefore;
    if (t.geometryOk) {
        const auto b = static_cast<std::int32_t>(border);
        t.outer = platform::PixelRect{rootX - b, rootY - b, rootX + static_cast<std::int32_t>(width) + b,
                                      rootY + static_cast<std::int32_t>(height) + b};
    }
    t.geometryKnown = true;
}

const Tracked* WindowCache::Placed(::Window w) {
    Tracked& t = Track(w);
    RefreshAncestors(w, t);
    RefreshGeometry(w, t);
    RefreshState(w, t);
    RefreshExtents(w, t);
    if (!t.subscriptionChecked) {
        // The reads above waited for replies, so an error of the request
        // for events has been counted by now. A window that answers after
        // an error may not be subscribed; it is tracked afresh on the next
        // question. (A window that is gone stays known as gone: asking again
        // would only repeat the failure.)
        t.subscriptionChecked = true;
        if (t.geometryOk && x_.errors != t.errorsAtSubscribe) {
            Forget(w);
            return nullptr;
        }
    }
    return t.geometryOk ? &t : nullptr;
}

const Tracked& WindowCache::Framed(::Window w) {
    Tracked& t = Track(w);
    RefreshExtents(w, t);
    return t;
}

void WindowCache::OnProperty(::Window w, Atom atom) {
    const auto it = tracked_.find(w);
    if (it == tracked_.end()) return;
    Tracked& t = it->second;
    if (atom == x_.atoms[kNetWmState] || atom == x_.atoms[kWmState]) t.stateKnown = false;
    if (atom == x_.atoms[kNetFrameExtents]) t.extentsKnown = false;
    if (atom == XA_WM_TRANSIENT_FOR) t.parentKnown = false;
    if (atom == x_.atoms[kNetWmWindowType]) t.shellPartKnown = false;
}

void WindowCache::OnConfigured(const XConfigureEvent& ev) {
    for (auto& [id, t] : tracked_) {
        if (id == ev.window) {
            // The window manager's notice (ICCCM) repeats what the frame's
            // own event said; a real event is a change inside the frame.
            if (ev.send_event) continue;
            if (t.ancestorsKnown && t.ancestors.empty()) {
                // Straight on the root, the event is in root coordinates.
                t.outer = platform::PixelRect{ev.x, ev.y, ev.x + ev.width + 2 * ev.border_width,
                                              ev.y + ev.height + 2 * ev.border_width};
                t.geometryKnown = t.geometryOk = true;
                t.readSerial = ev.serial + 1;
            } else {
                t.geometryKnown = false;
            }
            continue;
        }
        const auto at = std::find(t.ancestors.begin(), t.ancestors.end(), ev.window);
        if (at == t.ancestors.end()) continue;
        Configured& before = t.ancestorPlaces[static_cast<std::size_t>(at - t.ancestors.begin())];
        const Configured now{true, ev.x, ev.y, ev.width, ev.height, ev.border_width, ev.serial};
        // What happened before the place was read is in it already.
        if (before.known && ev.serial < before.serial) continue;
        if (t.geometryKnown && ev.serial >= t.readSerial) {
            // A frame that only moved (or was restacked) carries the client
            // along; one that changed size may have moved it inside too.
            const bool moved = before.known && before.width == now.width && before.height == now.height &&
                               before.border == now.border;
            if (moved && t.geometryOk) {
                const int dx = now.x - before.x, dy = now.y - before.y;
                t.outer = platform::PixelRect{t.outer.left + dx, t.outer.top + dy, t.outer.right + dx,
                                              t.outer.bottom + dy};
            } else if (!moved) {
                t.geometryKnown = false;
            }
        }
        before = now;
    }
}

void WindowCache::OnGravity(::Window w) {
    ForEachConcerned(w, [](Tracked& t) { t.geometryKnown = false; });
}

void WindowCache::OnReparented(::Window w) {
    ForEachConcerned(w, [](Tracked& t) {
        t.ancestorsKnown = false;
        t.geometryKnown = false;
    });
}

void WindowCache::OnDestroyed(::Window w) {
    // A destroyed client takes its answers with it; a destroyed frame leaves
    // its client to be looked at again.
    if (tracked_.erase(w) > 0) return;
    OnReparented(w);
}

void WindowCache::OnActivated(::Window w) {
    const auto it = tracked_.find(w);
    if (it == tracked_.end() || !it->second.geometryKnown || it->second.geometryOk) return;
    Forget(w);
}

void WindowCache::Forget(::Window w) {
    const auto it = tracked_.find(w);
    if (it == tracked_.end()) return;
    const std::vector<::Window> ancestors = std::move(it->second.ancestors);
    tracked_.erase(it);
    for (::Window a : ancestors) XSelectInput(x_.dpy, a, static_cast<long>(MaskFor(a)));
}

}  // namespace hemu::qt::x11
