#pragma once
// What we know about the few client windows the placement timer asks about
// (the active one and its owners): each answer is read when first asked and
// again only after an event said it changed, so asking about the same window
// every tick sends nothing. A frame that only moved says by how much in its
// event, so a window dragged or moved about costs no request at all. The
// cache also keeps each window's event mask, which it shares with our own
// windows.
#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/desktop.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_pointer.h"
#include "platform/linux/x11_shell_part.h"

namespace hemu::qt::x11 {

constexpr unsigned long kWindowEvents = PropertyChangeMask | StructureNotifyMask;

// Where a window stands in its parent, as its last configure event or a
// read of its geometry told.
struct Configured {
    bool known = false;
    int x = 0, y = 0, width = 0, height = 0, border = 0;
    // The request it holds after: an event of an earlier one is in it.
    unsigned long serial = 0;
};

// One client window's answers, each with whether it is current.
struct Tracked {
    std::uint64_t lastUse = 0;

    bool parentKnown = false;
    ::Window parent = 0;

    bool shellPartKnown = false;
    platform::ShellPart shellPart = platform::ShellPart::Other;

    bool stateKnown = false;
    platform::WindowState state = platform::WindowState::Normal;
    bool fullScreen = false;

    bool extentsKnown = false;
    bool hasExtents = false;
    long extentLeft = 0, extentRight = 0, extentTop = 0, extentBottom = 0;

    // The windows between the client and the root (the window manager's
    // frame): their moves move the client without telling it.
    bool ancestorsKnown = false;
    // The last of `ancestors` stands on the root.
    bool ancestorsComplete = false;
    std::vector<::Window> ancestors;
    // One for each of `ancestors`: a pure move of one of them moves the
    // client by as much, so the answer follows without a request.
    std::vector<Configured> ancestorPlaces;

    // Errors counted before the request for this window's events. An id
    // can come into being between that request and the first read (X
    // reuses the ids of a client that left): the request then failed, and
    // nothing would tell of the new window's changes.
    unsigned long errorsAtSubscribe = 0;
    bool subscriptionChecked = false;

    bool geometryKnown = false;
    bool geometryOk = false;
    platform::PixelRect outer;  // client plus its border, root coordinates
    // The request that read `outer`: an event of an earlier one is already
    // in the answer.
    unsigned long readSerial = 0;
};

class WindowCache {
public:
    // `own` is the set of our own windows, whose masks include kOwnEvents.
    WindowCache(const Connection& x, const std::unordered_set<::Window>& own) : x_(x), own_(own) {}
    // What our own windows are asked for from now on, in place of kOwnEvents.
    void SetOwnMask(unsigned long mask) { ownMask_ = mask; }

    // Our connection has one event mask per window; a window can be tracked,
    // the frame of a tracked window and one of ours at once.
    unsigned long MaskFor(::Window w) const;

    // The owner (transient-for) window, or 0.
    ::Window ParentOf(::Window w);
    platform::ShellPart ShellPartOf(::Window w);
    // The entry with its frame, geometry, state and extents current; nullptr
    // when the window's geometry could not be read.
    const Tracked* Placed(::Window w);
    // The entry with its frame extents current.
    const Tracked& Framed(::Window w);

    // True when `window` is `client` or one of the windows between it and
    // the root, as far as they are known.
    bool Concerns(::Window window, ::Window client) const;
    // The owner as last read, or 0 when it is not known.
    ::Window KnownParent(::Window client) const;

    // Events about a window other than the root.
    void OnProperty(::Window w, Atom atom);
    void OnConfigured(const XConfigureEvent& ev);
    // The server moved a window because its parent changed size.
    void OnGravity(::Window w);
    void OnReparented(::Window w);
    void OnDestroyed(::Window w);
    // `w` was just named the active window. An entry whose window could not
    // be read is dropped: the server hands a destroyed window's id to a new
    // window of the next client, whose events we never asked for.
    void OnActivated(::Window w);

private:
    // Windows whose answers are kept (and whose events we take). The timer
    // asks about the active window and its owner chain; a few more keep a
    // switch back and forth between windows free of requests.
    static constexpr std::size_t kTrackedLimit = 16;

    Tracked& Track(::Window w);
    void Evict();
    // Drops what is known of `w`; its frame's events go with it.
    void Forget(::Window w);
    ::Window LeaderOf(::Window w);
    void RefreshExtents(::Window w, Tracked& t);
    void RefreshState(::Window w, Tracked& t);
    void RefreshAncestors(::Window w, Tracked& t);
    void RefreshGeometry(::Window w, Tracked& t);
    bool ReadPlace(::Window w, Configured& place);

    // The tracked clients that `window` is, or is an ancestor of.
    template <typename F>
    void ForEachConcerned(::Window window, F&& action);

    const Connection& x_;
    const std::unordered_set<::Window>& own_;
    unsigned long ownMask_ = kOwnEvents;
    std::unordered_map<::Window, Tracked> tracked_;
    std::uint64_t useClock_ = 0;
};

}  // namespace hemu::qt::x11
