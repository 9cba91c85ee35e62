#include "platform/linux/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/scrnsaver.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hemu::qt {
namespace {

using platform::PixelPoint;
using platform::PixelRect;
using platform::WindowHandle;

constexpr std::int32_t kDefaultCaption = 19;
// Windows whose answers are kept (and whose events we take). The timer asks
// about the active window and its owner chain; a few more keep a switch back
// and forth between windows free of requests.
constexpr std::size_t kTrackedLimit = 16;
// Queries closer together than this belong to one tick and share one look at
// the socket: a tick makes about ten queries, each of which would otherwise
// cost a read() that finds nothing.
constexpr long kDrainGapNs = 2'000'000;
constexpr unsigned long kWindowEvents = PropertyChangeMask | StructureNotifyMask;
// On our own windows: crossing events tell of a pointer that was moved
// without a device (a warp sends no raw motion), the map state of a hover
// that hid the strip.
constexpr unsigned long kOwnEvents = EnterWindowMask | LeaveWindowMask | StructureNotifyMask;
// While one of our windows is hidden under the pointer, a warp away from it
// would go unnoticed: the pointer is then asked for at most this often.
constexpr long kHiddenPollNs = 200'000'000;

long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long>(ts.tv_sec) * 1'000'000'000L + ts.tv_nsec;
}

// Xlib's error handler is one per process and by default ends it. Errors on
// our connection (a window destroyed between an event and our question, the
// usual case) are counted and otherwise ignored; everything else goes to
// whichever handler was there before.
struct ErrorRegistry {
    std::mutex mutex;
    std::unordered_map<Display*, unsigned long*> counters;
    XErrorHandler previous = nullptr;
    bool installed = false;
};

ErrorRegistry& Errors() {
    static ErrorRegistry registry;
    return registry;
}

int OnXError(Display* dpy, XErrorEvent* event) {
    XErrorHandler previous = nullptr;
    {
        ErrorRegistry& reg = Errors();
        std::lock_guard<std::mutex> lock(reg.mutex);
        const auto it = reg.counters.find(dpy);
        if (it != reg.counters.end()) {
            ++*it->second;
            return 0;
        }
        previous = reg.previous;
    }
    return previous ? previous(dpy, event) : 0;
}

enum class ShellKind { Other, Desktop, Dock, Menu };

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Which desktop role the placement logic's shell-window names stand for here.
std::optional<ShellKind> WantedKind(std::string_view className, std::string_view title) {
    if (EqualsIgnoringCase(className, "Progman") && title == "Program Manager") return ShellKind::Desktop;
    if (EqualsIgnoringCase(className, "Shell_traywnd") && title.empty()) return ShellKind::Dock;
    if (EqualsIgnoringCase(className, "DV2ControlHost") && title == "Start Menu") return ShellKind::Menu;
    return std::nullopt;
}

enum AtomIndex : std::size_t {
    kNetActiveWindow,
    kNetWorkarea,
    kNetCurrentDesktop,
    kNetWmState,
    kNetWmStateMaxVert,
    kNetWmStateMaxHorz,
    kNetWmStateHidden,
    kWmState,
    kNetFrameExtents,
    kNetWmWindowType,
    kTypeDesktop,
    kTypeDock,
    kTypeMenu,
    kTypeDropdownMenu,
    kTypePopupMenu,
    kTypeNormal,
    kTypeDialog,
    kTypeUtility,
    kTypeToolbar,
    kTypeSplash,
    kWmClientLeader,
    kAtomCount
};

constexpr std::array<const char*, kAtomCount> kAtomNames = {
    "_NET_ACTIVE_WINDOW",
    "_NET_WORKAREA",
    "_NET_CURRENT_DESKTOP",
    "_NET_WM_STATE",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_HIDDEN",
    "WM_STATE",
    "_NET_FRAME_EXTENTS",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "WM_CLIENT_LEADER",
};

constexpr int kIconicState = 3;  // ICCCM WM_STATE

// What we know about one client window. Each part is read when first asked
// and again only after an event said it changed.
struct Tracked {
    std::uint64_t lastUse = 0;

    bool parentKnown = false;
    ::Window parent = 0;

    bool kindKnown = false;
    ShellKind kind = ShellKind::Other;

    bool stateKnown = false;
    std::uint32_t showCmd = 1;

    bool extentsKnown = false;
    bool hasExtents = false;
    long extentLeft = 0, extentRight = 0, extentTop = 0, extentBottom = 0;

    // The windows between the client and the root (the window manager's
    // frame): their moves move the client without telling it.
    bool ancestorsKnown = false;
    std::vector<::Window> ancestors;

    bool geometryKnown = false;
    bool geometryOk = false;
    PixelRect outer;  // client plus its border, root coordinates
};

}  // namespace

struct X11Desktop::Impl {
    Display* dpy = nullptr;
    ::Window root = 0;
    std::array<Atom, kAtomCount> atoms{};
    unsigned long errors = 0;

    int screenWidth = 0, screenHeight = 0;

    bool haveSaver = false;
    int saverEventBase = 0;
    bool saverKnown = false;
    bool saverRunning = false;

    bool haveRawMotion = false;
    int xiOpcode = 0;
    bool pointerDirty = true;
    PixelPoint pointer;
    long pointerReadNs = 0;

    std::unordered_set<::Window> own;
    std::unordered_set<::Window> ownHidden;

    bool activeKnown = false;
    ::Window active = 0;

    bool workAreaKnown = false;
    PixelRect workArea;

    std::unordered_map<::Window, Tracked> tracked;
    std::uint64_t useClock = 0;
    long lastDrainNs = 0;
    bool drainedOnce = false;
    unsigned long requestAtDrain = 0;
    bool loopWatches = false;

    ~Impl() {
        if (!dpy) return;
        {
            ErrorRegistry& reg = Errors();
            std::lock_guard<std::mutex> lock(reg.mutex);
            reg.counters.erase(dpy);
        }
        XCloseDisplay(dpy);
    }

    void Open() {
        dpy = XOpenDisplay(nullptr);
        if (!dpy) return;
        {
            ErrorRegistry& reg = Errors();
            std::lock_guard<std::mutex> lock(reg.mutex);
            reg.counters[dpy] = &errors;
            if (!reg.installed) {
                reg.previous = XSetErrorHandler(OnXError);
                reg.installed = true;
            }
        }
        root = DefaultRootWindow(dpy);
        screenWidth = DisplayWidth(dpy, DefaultScreen(dpy));
        screenHeight = DisplayHeight(dpy, DefaultScreen(dpy));
        XInternAtoms(dpy, const_cast<char**>(kAtomNames.data()), static_cast<int>(kAtomCount), False,
                     atoms.data());

        // Property changes tell us of the active window and the work area;
        // the root's own ConfigureNotify of a new screen size.
        XSelectInput(dpy, root, kWindowEvents);

        int errorBase = 0;
        if (XScreenSaverQueryExtension(dpy, &saverEventBase, &errorBase)) {
            haveSaver = true;
            XScreenSaverSelectInput(dpy, root, ScreenSaverNotifyMask);
        }

        int event = 0, error = 0;
        if (XQueryExtension(dpy, "XInputExtension", &xiOpcode, &event, &error)) {
            int major = 2, minor = 2;
            if (XIQueryVersion(dpy, &major, &minor) == Success) {
                // Raw events of the master pointer do not arrive under every
                // server (Xvfb sends none); those of all devices do.
                std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
                XISetMask(bits.data(), XI_RawMotion);
                XIEventMask mask{};
                mask.deviceid = XIAllDevices;
                mask.mask_len = static_cast<int>(bits.size());
                mask.mask = bits.data();
                haveRawMotion = XISelectEvents(dpy, root, &mask, 1) == Success;
            }
        }
        XFlush(dpy);
    }

    // --- events -----------------------------------------------------------

    void Drain() {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            Handle(ev);
        }
        lastDrainNs = MonotonicNs();
        drainedOnce = true;
        requestAtDrain = XNextRequest(dpy);
    }

    // Called at the top of every query.
    void Sync() {
        if (!drainedOnce) return Drain();
        const long now = MonotonicNs();
        if (now - lastDrainNs < kDrainGapNs) return;
        // With no request since the last drain, no reply wait can have read
        // events off the socket, so a silent socket means nothing arrived.
        // The event loop, when it watches the socket, has already looked;
        // otherwise one poll() instead of Xlib's several reads.
        if (XNextRequest(dpy) == requestAtDrain && XEventsQueued(dpy, QueuedAlready) == 0) {
            if (loopWatches) return;
            pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
            if (poll(&pfd, 1, 0) == 0) {
                lastDrainNs = now;
                return;
            }
        }
        Drain();
    }

    void Handle(XEvent& ev) {
        if (ev.type == GenericEvent) {
            if (ev.xcookie.extension == xiOpcode && ev.xcookie.evtype == XI_RawMotion) pointerDirty = true;
            // Xlib frees unclaimed cookie data on its own; claiming it here
            // would only copy what we do not read.
            return;
        }
        if (haveSaver && ev.type == saverEventBase + ScreenSaverNotify) {
            const auto& notify = reinterpret_cast<const XScreenSaverNotifyEvent&>(ev);
            // "Cycle" reports a saver that is still on.
            saverRunning = notify.state != ScreenSaverOff;
            saverKnown = true;
            return;
        }
        switch (ev.type) {
            case EnterNotify:
            case LeaveNotify:
                if (own.count(ev.xcrossing.window)) pointerDirty = true;
                break;
            case UnmapNotify:
                if (own.count(ev.xunmap.window)) ownHidden.insert(ev.xunmap.window);
                break;
            case MapNotify:
                if (ownHidden.erase(ev.xmap.window) > 0) pointerDirty = true;
                break;
            case PropertyNotify:
                OnProperty(ev.xproperty.window, ev.xproperty.atom);
                break;
            case ConfigureNotify:
                if (ev.xconfigure.window == root) {
                    screenWidth = ev.xconfigure.width;
                    screenHeight = ev.xconfigure.height;
                    workAreaKnown = false;
                }
                ForEachConcerned(ev.xconfigure.window, [](Tracked& t) { t.geometryKnown = false; });
                break;
            case ReparentNotify:
            case DestroyNotify: {
                const ::Window w = ev.type == ReparentNotify ? ev.xreparent.window : ev.xdestroywindow.window;
                if (ev.type == DestroyNotify) {
                    own.erase(w);
                    ownHidden.erase(w);
                    if (tracked.erase(w) > 0) break;
                }
                ForEachConcerned(w, [](Tracked& t) {
                    t.ancestorsKnown = false;
                    t.geometryKnown = false;
                });
                break;
            }
            default:
                break;
        }
    }

    void OnProperty(::Window window, Atom atom) {
        if (window == root) {
            if (atom == atoms[kNetActiveWindow]) activeKnown = false;
            if (atom == atoms[kNetWorkarea] || atom == atoms[kNetCurrentDesktop]) workAreaKnown = false;
            return;
        }
        const auto it = tracked.find(window);
        if (it == tracked.end()) return;
        Tracked& t = it->second;
        if (atom == atoms[kNetWmState] || atom == atoms[kWmState]) t.stateKnown = false;
        if (atom == atoms[kNetFrameExtents]) t.extentsKnown = false;
        if (atom == XA_WM_TRANSIENT_FOR) t.parentKnown = false;
        if (atom == atoms[kNetWmWindowType]) t.kindKnown = false;
    }

    // The tracked clients that `window` is, or is an ancestor of.
    template <typename F>
    void ForEachConcerned(::Window window, F&& action) {
        for (auto& [id, t] : tracked) {
            if (id == window || std::find(t.ancestors.begin(), t.ancestors.end(), window) != t.ancestors.end())
                action(t);
        }
    }

    // --- requests (only when an answer is not known) ------------------------

    // Up to `count` 32-bit items of a property from `offset` on; nullopt when
    // the property is absent, of another type, or the window is gone.
    std::optional<std::vector<unsigned long>> Read32(::Window w, Atom property, Atom type, long offset,
                                                     long count) {
        Atom actualType = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(dpy, w, property, offset, count, False, type, &actualType, &format,
                                              &items, &after, &data);
        std::optional<std::vector<unsigned long>> result;
        if (status == Success && data && format == 32 && (type == AnyPropertyType || actualType == type)) {
            // Xlib hands 32-bit items over as longs.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            result.emplace(values, values + items);
        }
        if (data) XFree(data);
        return result;
    }

    bool ScreenSaverRunning() {
        if (!saverKnown && haveSaver) {
            if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
                if (XScreenSaverQueryInfo(dpy, root, info)) saverRunning = info->state == ScreenSaverOn;
                XFree(info);
            }
        }
        saverKnown = true;
        return saverRunning;
    }

    PixelRect WorkArea() {
        if (workAreaKnown) return workArea;
        long desktop = 0;
        if (auto current = Read32(root, atoms[kNetCurrentDesktop], XA_CARDINAL, 0, 1); current && !current->empty())
            desktop = static_cast<long>((*current)[0]);
        workArea = PixelRect{0, 0, static_cast<std::int32_t>(screenWidth), static_cast<std::int32_t>(screenHeight)};
        if (auto area = Read32(root, atoms[kNetWorkarea], XA_CARDINAL, 4 * desktop, 4); area && area->size() == 4) {
            const auto x = static_cast<std::int32_t>((*area)[0]);
            const auto y = static_cast<std::int32_t>((*area)[1]);
            workArea = PixelRect{x, y, x + static_cast<std::int32_t>((*area)[2]),
                                 y + static_cast<std::int32_t>((*area)[3])};
        }
        workAreaKnown = true;
        return workArea;
    }

    PixelPoint CursorPos() {
        const bool poll = !ownHidden.empty() && MonotonicNs() - pointerReadNs >= kHiddenPollNs;
        if (!pointerDirty && !poll) return pointer;
        ::Window rootReturn = 0, child = 0;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned int buttons = 0;
        XQueryPointer(dpy, root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &buttons);
        pointer = PixelPoint{rootX, rootY};
        pointerReadNs = MonotonicNs();
        // Without raw motion events nothing would tell us of the next move.
        pointerDirty = !haveRawMotion;
        return pointer;
    }

    ::Window Active() {
        if (activeKnown) return active;
        active = 0;
        if (auto value = Read32(root, atoms[kNetActiveWindow], XA_WINDOW, 0, 1); value && !value->empty())
            active = static_cast<::Window>((*value)[0]);
        activeKnown = true;
        return active;
    }

    // A handle that names a client window (not none, not the root).
    std::optional<::Window> ClientOf(WindowHandle handle) const {
        if (handle <= 0 || static_cast<std::uint64_t>(handle) > 0xFFFFFFFFull) return std::nullopt;
        const auto w = static_cast<::Window>(handle);
        if (w == root) return std::nullopt;
        return w;
    }

    Tracked& Track(::Window w) {
        auto it = tracked.find(w);
        if (it == tracked.end()) {
            if (tracked.size() >= kTrackedLimit) Evict();
            it = tracked.emplace(w, Tracked{}).first;
            // Ask for the events before the first read, so that no change
            // falls between the answer and the subscription.
            XSelectInput(dpy, w, static_cast<long>(MaskFor(w)));
        }
        it->second.lastUse = ++useClock;
        return it->second;
    }

    void Evict() {
        auto oldest = std::min_element(tracked.begin(), tracked.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        if (oldest == tracked.end()) return;
        const ::Window w = oldest->first;
        const std::vector<::Window> ancestors = std::move(oldest->second.ancestors);
        tracked.erase(oldest);
        XSelectInput(dpy, w, static_cast<long>(MaskFor(w)));
        for (::Window a : ancestors) XSelectInput(dpy, a, static_cast<long>(MaskFor(a)));
    }

    // Our connection has one event mask per window; a window can be tracked,
    // the frame of a tracked window and one of ours at once.
    unsigned long MaskFor(::Window w) const {
        unsigned long mask = own.count(w) ? kOwnEvents : 0;
        if (tracked.count(w)) mask |= kWindowEvents;
        for (const auto& entry : tracked) {
            const auto& ancestors = entry.second.ancestors;
            if (std::find(ancestors.begin(), ancestors.end(), w) != ancestors.end()) mask |= StructureNotifyMask;
        }
        return mask;
    }

    void WatchOwn(::Window w) {
        if (!own.insert(w).second) return;
        XSelectInput(dpy, w, static_cast<long>(MaskFor(w)));
        // The first answer after this must not come from before it.
        pointerDirty = true;
    }

    ::Window ParentOf(::Window w) {
        Tracked& t = Track(w);
        if (!t.parentKnown) {
            ::Window owner = 0;
            t.parent = 0;
            // An owner of "the root" means a group dialog, which has no single
            // window to lead to; so does the group's own leader, which some
            // toolkits (Qt among them) name for a dialog without a parent:
            // it is never shown.
            if (XGetTransientForHint(dpy, w, &owner) && owner != root && owner != w && owner != LeaderOf(w))
                t.parent = owner;
            t.parentKnown = true;
        }
        return t.parent;
    }

    ::Window LeaderOf(::Window w) {
        if (auto leader = Read32(w, atoms[kWmClientLeader], XA_WINDOW, 0, 1); leader && !leader->empty())
            return static_cast<::Window>((*leader)[0]);
        return 0;
    }

    ShellKind KindOf(::Window w) {
        Tracked& t = Track(w);
        if (!t.kindKnown) {
            t.kind = ShellKind::Other;
            if (auto types = Read32(w, atoms[kNetWmWindowType], XA_ATOM, 0, 32)) {
                // The list is in order of preference: the first type we know decides.
                for (unsigned long type : *types) {
                    const auto a = static_cast<Atom>(type);
                    if (a == atoms[kTypeDesktop]) t.kind = ShellKind::Desktop;
                    else if (a == atoms[kTypeDock]) t.kind = ShellKind::Dock;
                    else if (a == atoms[kTypeMenu] || a == atoms[kTypeDropdownMenu] || a == atoms[kTypePopupMenu])
                        t.kind = ShellKind::Menu;
                    else if (a != atoms[kTypeNormal] && a != atoms[kTypeDialog] && a != atoms[kTypeUtility] &&
                             a != atoms[kTypeToolbar] && a != atoms[kTypeSplash])
                        continue;
                    break;
                }
            }
            t.kindKnown = true;
        }
        return t.kind;
    }

    void RefreshExtents(::Window w, Tracked& t) {
        if (t.extentsKnown) return;
        t.hasExtents = false;
        t.extentLeft = t.extentRight = t.extentTop = t.extentBottom = 0;
        if (auto e = Read32(w, atoms[kNetFrameExtents], XA_CARDINAL, 0, 4); e && e->size() == 4) {
            t.hasExtents = true;
            t.extentLeft = static_cast<long>((*e)[0]);
            t.extentRight = static_cast<long>((*e)[1]);
            t.extentTop = static_cast<long>((*e)[2]);
            t.extentBottom = static_cast<long>((*e)[3]);
        }
        t.extentsKnown = true;
    }

    void RefreshState(::Window w, Tracked& t) {
        if (t.stateKnown) return;
        bool vert = false, horz = false, hidden = false, iconic = false;
        if (auto states = Read32(w, atoms[kNetWmState], XA_ATOM, 0, 64)) {
            for (unsigned long s : *states) {
                const auto a = static_cast<Atom>(s);
                vert = vert || a == atoms[kNetWmStateMaxVert];
                horz = horz || a == atoms[kNetWmStateMaxHorz];
                hidden = hidden || a == atoms[kNetWmStateHidden];
            }
        }
        if (auto wmState = Read32(w, atoms[kWmState], atoms[kWmState], 0, 1); wmState && !wmState->empty())
            iconic = static_cast<long>((*wmState)[0]) == kIconicState;
        t.showCmd = (vert && horz) ? 3u : (hidden || iconic) ? 2u : 1u;
        t.stateKnown = true;
    }

    void RefreshAncestors(::Window w, Tracked& t) {
        if (t.ancestorsKnown) return;
        const std::vector<::Window> previous = std::move(t.ancestors);
        t.ancestors.clear();
        for (::Window a : previous) XSelectInput(dpy, a, static_cast<long>(MaskFor(a)));
        ::Window current = w;
        // A frame is a handful of windows deep; the bound only guards against
        // a tree that changes under our feet.
        for (int depth = 0; depth < 16; ++depth) {
            ::Window rootReturn = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(dpy, current, &rootReturn, &parent, &children, &count)) break;
            if (children) XFree(children);
            if (parent == 0 || parent == root) break;
            t.ancestors.push_back(parent);
            XSelectInput(dpy, parent, static_cast<long>(MaskFor(parent)));
            current = parent;
        }
        t.ancestorsKnown = true;
        // Whatever moved before the subscriptions took effect is read below.
        t.geometryKnown = false;
    }

    void RefreshGeometry(::Window w, Tracked& t) {
        if (t.geometryKnown) return;
        const unsigned long errorsBefore = errors;
        ::Window rootReturn = 0, child = 0;
        int x = 0, y = 0, rootX = 0, rootY = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        t.geometryOk = XGetGeometry(dpy, w, &rootReturn, &x, &y, &width, &height, &border, &depth) &&
                       XTranslateCoordinates(dpy, w, root, 0, 0, &rootX, &rootY, &child) &&
                       errors == errorsBefore;
        if (t.geometryOk) {
            const auto b = static_cast<std::int32_t>(border);
            t.outer = PixelRect{rootX - b, rootY - b, rootX + static_cast<std::int32_t>(width) + b,
                                rootY + static_cast<std::int32_t>(height) + b};
        }
        t.geometryKnown = true;
    }

    bool Placement(::Window w, platform::WindowPlacementInfo& placement) {
        Tracked& t = Track(w);
        RefreshAncestors(w, t);
        RefreshGeometry(w, t);
        RefreshState(w, t);
        RefreshExtents(w, t);
        if (!t.geometryOk) return false;
        const PixelRect wa = WorkArea();
        placement.showCmd = t.showCmd;
        placement.normalPosition = PixelRect{
            t.outer.left - static_cast<std::int32_t>(t.extentLeft) - wa.left,
            t.outer.top - static_cast<std::int32_t>(t.extentTop) - wa.top,
            t.outer.right + static_cast<std::int32_t>(t.extentRight) - wa.left,
            t.outer.bottom + static_cast<std::int32_t>(t.extentBottom) - wa.top,
        };
        return true;
    }

    std::int32_t Caption() {
        const ::Window a = Active();
        if (a == 0 || a == root) return kDefaultCaption;
        Tracked& t = Track(a);
        RefreshExtents(a, t);
        // An undecorated window has no caption of its own to measure.
        if (!t.hasExtents || t.extentTop <= 0) return kDefaultCaption;
        return static_cast<std::int32_t>(t.extentTop);
    }
};

X11Desktop::X11Desktop(HandleOfFn handleOf) : impl_(std::make_unique<Impl>()), handleOf_(std::move(handleOf)) {
    impl_->Open();
}

X11Desktop::~X11Desktop() = default;

bool X11Desktop::Connected() const { return impl_->dpy != nullptr; }

int X11Desktop::ConnectionFd() const { return impl_->dpy ? ConnectionNumber(impl_->dpy) : -1; }

void X11Desktop::ProcessEvents() {
    if (impl_->dpy) impl_->Drain();
}

void X11Desktop::SetEventLoopWatches(bool watches) { impl_->loopWatches = watches; }

bool X11Desktop::Quiet() const {
    const auto& d = *impl_;
    if (!d.dpy) return true;
    // A pointer that nothing reports, or one looked at while the strip is
    // hidden, can change without a word from the server.
    if (d.pointerDirty || !d.ownHidden.empty()) return false;
    // Events a reply wait took off the socket sit in Xlib's queue, where no
    // readable socket will announce them.
    return XNextRequest(d.dpy) == d.requestAtDrain && XEventsQueued(d.dpy, QueuedAlready) == 0;
}

std::uint64_t X11Desktop::RequestsSent() const {
    return impl_->dpy ? static_cast<std::uint64_t>(XNextRequest(impl_->dpy)) : 0;
}

bool X11Desktop::ScreenSaverRunning() {
    if (!impl_->dpy) return false;
    impl_->Sync();
    return impl_->ScreenSaverRunning();
}

PixelRect X11Desktop::WorkArea() {
    if (!impl_->dpy) return PixelRect{};
    impl_->Sync();
    return impl_->WorkArea();
}

PixelPoint X11Desktop::CursorPos() {
    if (!impl_->dpy) return PixelPoint{};
    impl_->Sync();
    return impl_->CursorPos();
}

WindowHandle X11Desktop::ForegroundWindow() {
    if (!impl_->dpy) return 0;
    impl_->Sync();
    return static_cast<WindowHandle>(impl_->Active());
}

WindowHandle X11Desktop::Parent(WindowHandle window) {
    if (!impl_->dpy) return 0;
    const auto w = impl_->ClientOf(window);
    if (!w) return 0;
    impl_->Sync();
    return static_cast<WindowHandle>(impl_->ParentOf(*w));
}

WindowHandle X11Desktop::FindWindow(std::string_view className, std::string_view title) {
    if (!impl_->dpy) return 0;
    const auto wanted = WantedKind(className, title);
    if (!wanted) return 0;
    impl_->Sync();
    // The caller only compares the answer with the active window, so the
    // active window is the only one worth classifying.
    const ::Window active = impl_->Active();
    if (active == 0 || active == impl_->root) return 0;
    return impl_->KindOf(active) == *wanted ? static_cast<WindowHandle>(active) : 0;
}

void X11Desktop::GetPlacement(WindowHandle window, platform::WindowPlacementInfo& placement) {
    if (!impl_->dpy) return;
    const auto w = impl_->ClientOf(window);
    if (!w) return;
    impl_->Sync();
    impl_->Placement(*w, placement);
}

std::int32_t X11Desktop::CaptionHeight() {
    if (!impl_->dpy) return kDefaultCaption;
    impl_->Sync();
    return impl_->Caption();
}

void X11Desktop::WatchOwnWindow(WindowHandle window) {
    if (!impl_->dpy) return;
    if (const auto w = impl_->ClientOf(window)) impl_->WatchOwn(*w);
}

WindowHandle X11Desktop::HandleOf(platform::Window& window) {
    const WindowHandle handle = handleOf_ ? handleOf_(window) : 0;
    if (handle > 0) WatchOwnWindow(handle);
    return handle;
}

}  // namespace hemu::qt
