// The desktop object: puts the connection, the caches and the trackers
// together, reads the events that keep them current and answers the
// placement timer's questions from them. What is known about the root (the
// active window, the work area, the screen size) is kept here.
#include "platform/linux/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_monitors.h"
#include "platform/linux/x11_pointer.h"
#include "platform/linux/x11_screen_saver.h"
#include "platform/linux/x11_shell_part.h"
#include "platform/linux/x11_values.h"
#include "platform/linux/x11_window_cache.h"
#include "platform/linux/x11_xwayland_hover.h"

namespace hemu::qt {
namespace {

using platform::PixelPoint;
using platform::PixelRect;
using platform::WindowHandle;

constexpr std::int32_t kDefaultCaption = 19;
// Queries closer together than this belong to one tick and share one look at
// the socket: a tick makes about ten queries, each of which would otherwise
// cost a read() that finds nothing.
constexpr long kDrainGapNs = 2'000'000;

}  // namespace

struct X11Desktop::Impl {
    // First, so that it closes after everything that refers to it.
    x11::Connection x;

    int screenWidth = 0, screenHeight = 0;

    x11::ScreenSaverWatch saver{x};
    x11::PointerTracker pointer{x};
    x11::WindowCache windows{x, pointer.Own()};
    x11::MonitorWatch monitors{x};

    bool activeKnown = false;
    ::Window active = 0;
    // The last active window that is not one of ours.
    ::Window lastOther = 0;

    bool xwayland = false;
    x11::XwaylandHover xwaylandHover;

    bool workAreaKnown = false;
    PixelRect workArea;

    long lastDrainNs = 0;
    bool drainedOnce = false;
    unsigned long requestAtDrain = 0;
    bool loopWatches = false;
    // A drain in the middle of a placement step found news.
    bool newsAfterAnswers = false;
    // See PassRootNewsToToolkit.
    bool passRootNews = false;
    // _NET_ACTIVE_WINDOW changed in the batch being read.
    bool activeChanged = false;
    // The last batch told of a window that is not ours, or of the root.
    bool othersStirred = false;
    // See HearOwnWindowsThroughToolkit.
    bool ownFromToolkit = false;

    void Open() {
        x.Open();
        if (!x.dpy) return;
        screenWidth = DisplayWidth(x.dpy, DefaultScreen(x.dpy));
        screenHeight = DisplayHeight(x.dpy, DefaultScreen(x.dpy));

        // Property changes tell us of the active window and the work area;
        // the root's own ConfigureNotify of a new screen size.
        XSelectInput(x.dpy, x.root, x11::kWindowEvents);

        saver.Select();
        monitors.Select();
        xwayland = IsXwayland();
        pointer.LookWhileOnOwn(xwayland);
        x.Flush();
    }

    // XWayland names its outputs XWAYLAND0, XWAYLAND1 and so on; no other
    // server does, and it has no extension of its own to ask for.
    bool IsXwayland() const {
        int eventBase = 0, errorBase = 0;
        if (!XRRQueryExtension(x.dpy, &eventBase, &errorBase)) return false;
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(x.dpy, x.root);
        if (!resources) return false;
        bool found = false;
        for (int i = 0; i < resources->noutput && !found; ++i) {
            if (XRROutputInfo* output = XRRGetOutputInfo(x.dpy, resources, resources->outputs[i])) {
                found = output->name && std::strncmp(output->name, "XWAYLAND", 8) == 0;
                XRRFreeOutputInfo(output);
            }
        }
        XRRFreeScreenResources(resources);
        return found;
    }

    platform::PixelPoint XwaylandPointer(const PixelSpace& space, PixelPoint pointerAt,
                                         const DescribedPlaceFn& describedPlace) {
        std::optional<PixelPoint> real, described;
        bool hidden = false;
        if (const auto own = pointer.FirstOwnPlace()) {
            real = space.ToToolkit(own->corner);
            if (describedPlace) described = describedPlace(static_cast<WindowHandle>(own->window));
            hidden = own->hidden;
        }
        return xwaylandHover.Answer(pointerAt, real, described, hidden, x11::MonotonicNs());
    }

    // --- events -----------------------------------------------------------

    // True when an event may change an answer (see ProcessEvents).
    bool Drain() {
        bool news = false;
        othersStirred = false;
        // One read of the socket, then only what it brought: XPending reads
        // again each time the queue runs dry, and that read finds nothing.
        // Whatever arrives meanwhile makes the socket readable again.
        for (int queued = XPending(x.dpy); queued > 0; queued = XEventsQueued(x.dpy, QueuedAlready)) {
            XEvent ev;
            XNextEvent(x.dpy, &ev);
            othersStirred = othersStirred || !Ours(ev.type == ConfigureNotify ? ev.xconfigure.window : ev.xany.window);
            news = Handle(ev) || news;
            // The active window is read once the batch that told of its
            // change is in: a window manager names no window and then the
            // new one, and one read answers both. The reply wait may bring
            // more events, which the loop takes in too.
            if (XEventsQueued(x.dpy, QueuedAlready) == 0 && activeChanged) ReadActive();
        }
        lastDrainNs = x11::MonotonicNs();
        drainedOnce = true;
        requestAtDrain = XNextRequest(x.dpy);
        return news;
    }

    // Called at the top of every query.
    void Sync() {
        if (!drainedOnce) {
            Drain();
            return;
        }
        const long now = x11::MonotonicNs();
        if (now - lastDrainNs < kDrainGapNs) return;
        // With no request since the last drain, no reply wait can have read
        // events off the socket, so a silent socket means nothing arrived.
        // The event loop, when it watches the socket, has already looked;
        // otherwise one poll() instead of Xlib's several reads.
        if (XNextRequest(x.dpy) == requestAtDrain && XEventsQueued(x.dpy, QueuedAlready) == 0) {
            if (loopWatches) return;
            pollfd pfd{ConnectionNumber(x.dpy), POLLIN, 0};
            if (poll(&pfd, 1, 0) == 0) {
                lastDrainNs = now;
                return;
            }
        }
        // Answers given before this drain were taken from the state before
        // it; if that changed, the step that asked must not take itself for
        // settled.
        if (Drain()) newsAfterAnswers = true;
    }

    // The first look of a placement step: whatever arrived since the last
    // one is taken in before any answer, the gap between drains
    // notwithstanding.
    void BeginStep() {
        lastDrainNs = 0;
        Sync();
        newsAfterAnswers = false;
    }

    // The window being followed: the active window and its owner chain, as
    // far as it is known. A window it does not concern changes no answer of
    // the next tick; its cached answers are kept current all the same.
    bool Followed(::Window window) const {
        if (!activeKnown) return true;
        ::Window client = active;
        for (int depth = 0; client != 0 && depth < 16; ++depth) {
            if (windows.Concerns(window, client)) return true;
            client = windows.KnownParent(client);
        }
        return false;
    }

    bool Ours(::Window window) const { return pointer.Own().count(window) > 0; }

    // True when the event may change an answer.
    bool Handle(XEvent& ev) {
        if (saver.Handle(ev)) return true;
        if (monitors.Handle(ev)) {
            workAreaKnown = false;
            return true;
        }
        switch (ev.type) {
            case EnterNotify:
            case LeaveNotify:
                pointer.OnCrossing(ev.xcrossing);
                return true;
            case MotionNotify:
                pointer.OnMotion(ev.xmotion);
                return true;
            case UnmapNotify:
                if (!ownFromToolkit) pointer.OnUnmapped(ev.xunmap.window);
                return Ours(ev.xunmap.window) || Followed(ev.xunmap.window);
            case MapNotify:
                if (!ownFromToolkit) pointer.OnMapped(ev.xmap.window);
                return Ours(ev.xmap.window) || Followed(ev.xmap.window);
            case PropertyNotify:
                if (passRootNews && ev.xproperty.window == x.root) PassOn(ev);
                return OnProperty(ev.xproperty.window, ev.xproperty.atom);
            case ConfigureNotify: {
                const ::Window w = ev.xconfigure.window;
                bool news = w == x.root || Followed(w);
                if (w == x.root) {
                    screenWidth = ev.xconfigure.width;
                    screenHeight = ev.xconfigure.height;
                    workAreaKnown = false;
                    monitors.Forget();
                }
                if (!ownFromToolkit) pointer.OnConfigured(ev.xconfigure);
                windows.OnConfigured(ev.xconfigure);
                // Our own window's move changes an answer only where the
                // pointer is told relative to it (XWayland) or must be
                // looked at again; elsewhere a pointer that the move brings
                // onto the strip or off it sends a crossing event. The
                // toolkit tells the program of a move it did not ask for.
                if (Ours(w)) news = news || xwayland || !pointer.KeptByEvents();
                return news;
            }
            case GravityNotify: {
                const ::Window w = ev.xgravity.window;
                windows.OnGravity(w);
                return Followed(w);
            }
            case ReparentNotify: {
                const ::Window w = ev.xreparent.window;
                const bool news = Ours(w) || Followed(w);
                if (!ownFromToolkit) pointer.OnReparented(ev.xreparent);
                windows.OnReparented(w);
                return news;
            }
            case DestroyNotify: {
                const ::Window w = ev.xdestroywindow.window;
                const bool news = Ours(w) || Followed(w);
                if (!ownFromToolkit) pointer.OnDestroyed(w);
                windows.OnDestroyed(w);
                return news;
            }
            default:
                return false;
        }
    }

    // A notice of one of our windows from the toolkit's connection, in the
    // form this one would have had it. Requests it makes (a sentinel that
    // follows a move) are sent at once.
    bool OnOwnNotice(const X11Desktop::OwnWindowNotice& n) {
        using Kind = X11Desktop::OwnWindowNotice::Kind;
        const auto w = static_cast<::Window>(n.window);
        if (!Ours(w)) return false;
        const unsigned long before = XNextRequest(x.dpy);
        bool news = true;
        switch (n.kind) {
            case Kind::Configured: {
                XConfigureEvent ev{};
                ev.type = ConfigureNotify;
                ev.send_event = n.sent ? True : False;
                ev.event = ev.window = w;
                ev.x = n.rect.left;
                ev.y = n.rect.top;
                ev.width = n.rect.right - n.rect.left;
                ev.height = n.rect.bottom - n.rect.top;
                ev.border_width = n.border;
                pointer.OnConfigured(ev);
                // As for this connection's own notice (see Handle).
                news = xwayland || !pointer.KeptByEvents();
                break;
            }
            case Kind::Mapped:
                pointer.OnMapped(w);
                break;
            case Kind::Unmapped:
                pointer.OnUnmapped(w);
                break;
            case Kind::Reparented: {
                XReparentEvent ev{};
                ev.type = ReparentNotify;
                ev.event = ev.window = w;
                ev.parent = static_cast<::Window>(n.parent);
                pointer.OnReparented(ev);
                break;
            }
            case Kind::Destroyed:
                pointer.OnDestroyed(w);
                break;
        }
        AfterOwnRequests(before);
        return news;
    }

    // After requests sent outside a drain: they wait for no reply, and the
    // flush does not read the socket, so the drain's account of it holds.
    void AfterOwnRequests(unsigned long requestBefore) {
        if (XNextRequest(x.dpy) == requestBefore) return;
        x.Flush();
        if (requestAtDrain == requestBefore) requestAtDrain = XNextRequest(x.dpy);
    }

    bool MoveOwn(::Window w, PixelPoint corner) {
        if (!Ours(w)) return false;
        const unsigned long before = XNextRequest(x.dpy);
        XMoveWindow(x.dpy, w, corner.x, corner.y);
        pointer.OnMoveSent(w, corner);
        AfterOwnRequests(before);
        return true;
    }

    // Sent with no event mask, an event goes to the client that made the
    // window it is sent to: each of our own windows is the toolkit's.
    void PassOn(XEvent& ev) {
        const Atom atom = ev.xproperty.atom;
        if (atom != x.atoms[x11::kNetWorkarea] && atom != x.atoms[x11::kNetSupported] &&
            atom != x.atoms[x11::kNetVirtualRoots])
            return;
        const auto& own = pointer.Own();
        if (own.empty()) return;
        XEvent copy = ev;
        XSendEvent(x.dpy, *own.begin(), False, NoEventMask, &copy);
        x.Flush();
    }

    // Read at the end of the batch that told of the change: the next change
    // may come before anyone asks, and the window it replaced would be
    // forgotten.
    void ReadActive() {
        activeChanged = false;
        if (const ::Window now = Active(); now != 0 && !pointer.Own().count(now)) lastOther = now;
    }

    bool OnProperty(::Window window, Atom atom) {
        if (window == x.root) {
            if (atom == x.atoms[x11::kNetActiveWindow]) {
                activeKnown = false;
                activeChanged = true;
                return true;
            }
            if (atom == x.atoms[x11::kNetWorkarea] || atom == x.atoms[x11::kNetCurrentDesktop]) {
                workAreaKnown = false;
                return true;
            }
            // The client lists, the stacking, the desktop names.
            return false;
        }
        const bool news = Followed(window);
        windows.OnProperty(window, atom);
        return news;
    }

    // --- answers (requests only when one is not known) ----------------------

    PixelRect WorkArea() {
        if (workAreaKnown) return workArea;
        long desktop = 0;
        if (auto current = x.Read32(x.root, x.atoms[x11::kNetCurrentDesktop], XA_CARDINAL, 0, 1);
            current && !current->empty())
            desktop = x11::PropertyLength((*current)[0]);
        workArea = PixelRect{0, 0, static_cast<std::int32_t>(screenWidth), static_cast<std::int32_t>(screenHeight)};
        if (auto area = x.Read32(x.root, x.atoms[x11::kNetWorkarea], XA_CARDINAL, 4 * desktop, 4);
            area && area->size() == 4) {
            const std::int32_t left = x11::PropertyCoordinate((*area)[0]);
            const std::int32_t top = x11::PropertyCoordinate((*area)[1]);
            workArea = PixelRect{left, top, left + x11::PropertyLength((*area)[2]),
                                 top + x11::PropertyLength((*area)[3])};
        }
        workAreaKnown = true;
        return workArea;
    }

    std::vector<platform::Monitor> Monitors() {
        const PixelRect wa = WorkArea();
        std::vector<platform::Monitor> out;
        for (const PixelRect& b : monitors.Bounds()) {
            PixelRect work{std::max(b.left, wa.left), std::max(b.top, wa.top), std::min(b.right, wa.right),
                           std::min(b.bottom, wa.bottom)};
            // A work area that misses this monitor (a stale property) leaves
            // it all of its face.
            if (work.right <= work.left || work.bottom <= work.top) work = b;
            out.push_back({b, work});
        }
        if (out.empty() && screenWidth > 0 && screenHeight > 0)
            out.push_back({PixelRect{0, 0, screenWidth, screenHeight}, wa});
        return out;
    }

    platform::Monitor MonitorOf(std::optional<::Window> w) {
        const std::vector<platform::Monitor> all = Monitors();
        if (all.empty()) return {PixelRect{0, 0, screenWidth, screenHeight}, WorkArea()};
        const x11::Tracked* t = w ? windows.Placed(*w) : nullptr;
        if (!t) return all.front();
        // Twice the centre, to stay in whole numbers.
        const long cx = long{t->outer.left} - t->extentLeft + long{t->outer.right} + t->extentRight;
        const long cy = long{t->outer.top} - t->extentTop + long{t->outer.bottom} + t->extentBottom;
        const platform::Monitor* nearest = &all.front();
        long nearestGap = -1;
        for (const auto& m : all) {
            const long dx = std::max({0L, 2L * m.bounds.left - cx, cx - 2L * m.bounds.right});
            const long dy = std::max({0L, 2L * m.bounds.top - cy, cy - 2L * m.bounds.bottom});
            const long gap = dx * dx + dy * dy;
            if (nearestGap < 0 || gap < nearestGap) {
                nearestGap = gap;
                nearest = &m;
            }
        }
        return *nearest;
    }

    ::Window Active() {
        if (activeKnown) return active;
        active = 0;
        if (auto value = x.Read32(x.root, x.atoms[x11::kNetActiveWindow], XA_WINDOW, 0, 1); value && !value->empty())
            active = static_cast<::Window>((*value)[0]);
        activeKnown = true;
        if (active != 0) windows.OnActivated(active);
        return active;
    }

    // A handle that names a client window (not none, not the root).
    std::optional<::Window> ClientOf(WindowHandle handle) const {
        if (handle <= 0 || static_cast<std::uint64_t>(handle) > 0xFFFFFFFFull) return std::nullopt;
        const auto w = static_cast<::Window>(handle);
        if (w == x.root) return std::nullopt;
        return w;
    }

    void WatchOwn(::Window w) {
        if (pointer.AddOwn(w)) XSelectInput(x.dpy, w, static_cast<long>(windows.MaskFor(w)));
    }

    std::optional<platform::WindowPlacement> Placement(::Window w) {
        const x11::Tracked* t = windows.Placed(w);
        if (!t) return std::nullopt;
        const PixelRect wa = WorkArea();
        platform::WindowPlacement placement;
        placement.state = t->state;
        placement.fullScreen = t->fullScreen;
        placement.normal = PixelRect{
            t->outer.left - static_cast<std::int32_t>(t->extentLeft) - wa.left,
            t->outer.top - static_cast<std::int32_t>(t->extentTop) - wa.top,
            t->outer.right + static_cast<std::int32_t>(t->extentRight) - wa.left,
            t->outer.bottom + static_cast<std::int32_t>(t->extentBottom) - wa.top,
        };
        return placement;
    }

    // The default is already the toolkit's; a measured one is turned into
    // the toolkit's pixels of the screen the window is on.
    double Caption(const PixelSpace& space) {
        const ::Window a = Active();
        if (a == 0 || a == x.root) return kDefaultCaption;
        const x11::Tracked& t = windows.Framed(a);
        // An undecorated window has no caption of its own to measure.
        if (!t.hasExtents || t.extentTop <= 0) return kDefaultCaption;
        return static_cast<double>(t.extentTop) / space.FactorAt(PixelPoint{t.outer.left, t.outer.top});
    }
};

X11Desktop::X11Desktop(HandleOfFn handleOf, ScreensFn screens, DescribedPlaceFn describedPlace)
    : impl_(std::make_unique<Impl>()),
      handleOf_(std::move(handleOf)),
      screens_(std::move(screens)),
      describedPlace_(std::move(describedPlace)) {
    impl_->Open();
}

X11Desktop::~X11Desktop() = default;

PixelSpace X11Desktop::Space() const { return PixelSpace(screens_ ? screens_() : std::vector<ScaledScreen>{}); }

bool X11Desktop::Connected() const { return impl_->x.dpy != nullptr; }

int X11Desktop::ConnectionFd() const { return impl_->x.dpy ? ConnectionNumber(impl_->x.dpy) : -1; }

void X11Desktop::BeginPlacementStep() {
    if (impl_->x.dpy) impl_->BeginStep();
}

bool X11Desktop::ProcessEvents() { return impl_->x.dpy && impl_->Drain(); }

bool X11Desktop::OthersStirred() const { return impl_->othersStirred; }

void X11Desktop::SetEventLoopWatches(bool watches) { impl_->loopWatches = watches; }

bool X11Desktop::Quiet() const {
    const auto& d = *impl_;
    if (!d.x.dpy) return true;
    // A pointer that nothing reports, or one looked at while the strip is
    // hidden, can change without a word from the server.
    if (!d.pointer.KeptByEvents()) return false;
    if (d.newsAfterAnswers) return false;
    // Events a reply wait took off the socket sit in Xlib's queue, where no
    // readable socket will announce them.
    return XNextRequest(d.x.dpy) == d.requestAtDrain && XEventsQueued(d.x.dpy, QueuedAlready) == 0;
}

std::uint64_t X11Desktop::RequestsSent() const {
    return impl_->x.dpy ? static_cast<std::uint64_t>(XNextRequest(impl_->x.dpy)) : 0;
}

void X11Desktop::HearOwnWindowsThroughToolkit() {
    impl_->ownFromToolkit = true;
    impl_->windows.SetOwnMask(x11::kOwnPointerEvents);
}

bool X11Desktop::OnOwnWindowNotice(const OwnWindowNotice& notice) {
    return impl_->x.dpy && impl_->ownFromToolkit && impl_->OnOwnNotice(notice);
}

bool X11Desktop::MoveOwnWindow(WindowHandle window, PixelPoint corner) {
    if (!impl_->x.dpy) return false;
    const auto w = impl_->ClientOf(window);
    return w && impl_->MoveOwn(*w, corner);
}

void X11Desktop::PassRootNewsToToolkit() { impl_->passRootNews = impl_->x.dpy != nullptr; }

bool X11Desktop::UnderXwayland() const { return impl_->xwayland; }

bool X11Desktop::HasScreenSaverExtension() const { return impl_->x.dpy && impl_->saver.Present(); }

void X11Desktop::SetScreenSaverFallback(std::function<bool()> running) { saverFallback_ = std::move(running); }

bool X11Desktop::ScreenSaverRunning() {
    if (!impl_->x.dpy) return false;
    if (!impl_->saver.Present() && saverFallback_) return saverFallback_();
    impl_->Sync();
    return impl_->saver.Running();
}

PixelRect X11Desktop::WorkArea() {
    if (!impl_->x.dpy) return PixelRect{};
    impl_->Sync();
    return Space().ToToolkit(impl_->WorkArea());
}

std::vector<platform::Monitor> X11Desktop::Monitors() {
    if (!impl_->x.dpy) return {};
    impl_->Sync();
    const PixelSpace space = Space();
    std::vector<platform::Monitor> out = impl_->Monitors();
    for (auto& m : out) m = {space.ToToolkit(m.bounds), space.ToToolkit(m.work)};
    return out;
}

platform::Monitor X11Desktop::MonitorOf(WindowHandle window) {
    if (!impl_->x.dpy) return {};
    impl_->Sync();
    const PixelSpace space = Space();
    const platform::Monitor m = impl_->MonitorOf(impl_->ClientOf(window));
    return {space.ToToolkit(m.bounds), space.ToToolkit(m.work)};
}

PixelPoint X11Desktop::CursorPos() {
    if (!impl_->x.dpy) return PixelPoint{};
    impl_->Sync();
    const PixelSpace space = Space();
    const PixelPoint pointer = space.ToToolkit(impl_->pointer.Position());
    if (!impl_->xwayland) return pointer;
    return impl_->XwaylandPointer(space, pointer, describedPlace_);
}

WindowHandle X11Desktop::ForegroundWindow() {
    if (!impl_->x.dpy) return 0;
    impl_->Sync();
    return static_cast<WindowHandle>(impl_->Active());
}

WindowHandle X11Desktop::Parent(WindowHandle window) {
    if (!impl_->x.dpy) return 0;
    const auto w = impl_->ClientOf(window);
    if (!w) return 0;
    impl_->Sync();
    return static_cast<WindowHandle>(impl_->windows.ParentOf(*w));
}

platform::ShellPart X11Desktop::ShellPartOf(WindowHandle window) {
    if (!impl_->x.dpy) return platform::ShellPart::Other;
    const auto w = impl_->ClientOf(window);
    if (!w) return platform::ShellPart::Other;
    impl_->Sync();
    return impl_->windows.ShellPartOf(*w);
}

std::optional<platform::WindowPlacement> X11Desktop::PlacementOf(WindowHandle window) {
    if (!impl_->x.dpy) return std::nullopt;
    const auto w = impl_->ClientOf(window);
    if (!w) return std::nullopt;
    impl_->Sync();
    auto placement = impl_->Placement(*w);
    if (!placement) return std::nullopt;
    // Workspace pixels: the frame is turned in screen pixels, and the work
    // area's corner taken off again in the toolkit's.
    const PixelSpace space = Space();
    const PixelRect wa = impl_->WorkArea();
    PixelRect& r = placement->normal;
    const PixelRect frame = space.ToToolkit(PixelRect{r.left + wa.left, r.top + wa.top, r.right + wa.left, r.bottom + wa.top});
    const PixelRect toolkitWa = space.ToToolkit(wa);
    r = {frame.left - toolkitWa.left, frame.top - toolkitWa.top, frame.right - toolkitWa.left,
         frame.bottom - toolkitWa.top};
    return placement;
}

double X11Desktop::CaptionHeight() {
    if (!impl_->x.dpy) return kDefaultCaption;
    impl_->Sync();
    return impl_->Caption(Space());
}

void X11Desktop::WatchOwnWindow(WindowHandle window) {
    if (!impl_->x.dpy) return;
    if (const auto w = impl_->ClientOf(window)) impl_->WatchOwn(*w);
}

WindowHandle X11Desktop::LastOtherForeground() {
    if (!impl_->x.dpy) return 0;
    impl_->Sync();
    const ::Window now = impl_->Active();
    if (now != 0 && !impl_->pointer.Own().count(now)) impl_->lastOther = now;
    return static_cast<WindowHandle>(impl_->lastOther);
}

void X11Desktop::Activate(WindowHandle window) {
    if (!impl_->x.dpy) return;
    const auto w = impl_->ClientOf(window);
    if (!w) return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = *w;
    ev.xclient.message_type = impl_->x.atoms[x11::kNetActiveWindow];
    ev.xclient.format = 32;
    // Asked as a task list asks, for the user: the window had the keyboard
    // until the strip's menu took it, so no focus is stolen.
    ev.xclient.data.l[0] = 2;
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(impl_->x.dpy, impl_->x.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(impl_->x.dpy);
}

WindowHandle X11Desktop::HandleOf(platform::Window& window) {
    const WindowHandle handle = handleOf_ ? handleOf_(window) : 0;
    if (handle > 0) WatchOwnWindow(handle);
    return handle;
}

}  // namespace hemu::qt
