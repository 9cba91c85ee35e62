#pragma once
// The desktop queries' own Xlib connection, apart from the toolkit's: its
// events and its request count are then ours alone, which is what lets an
// idle tick prove it sent nothing. Holds what all the desktop queries
// share: the display, its root, the atoms they ask about, the count of X
// errors and the one way they read a property.
#include <X11/Xlib.h>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace hemu::qt::x11 {

enum AtomIndex : std::size_t {
    kNetActiveWindow,
    kNetWorkarea,
    kNetCurrentDesktop,
    kNetWmState,
    kNetWmStateMaxVert,
    kNetWmStateMaxHorz,
    kNetWmStateHidden,
    kNetWmStateFullscreen,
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
    kNetSupported,
    kNetVirtualRoots,
    kAtomCount
};

using Atoms = std::array<Atom, kAtomCount>;

// The clock that event look-ups and pointer polls are timed by.
long MonotonicNs();

struct Connection {
    Display* dpy = nullptr;
    ::Window root = 0;
    Atoms atoms{};
    // Errors on this connection so far: a caller compares the count before
    // and after its requests to learn whether the window was gone.
    unsigned long errors = 0;

    Connection() = default;
    ~Connection();
    // The error trap holds the address of `errors`.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects to $DISPLAY; dpy stays null without one.
    void Open();

    // Sends the requests made so far. XFlush also reads the socket, which
    // finds nothing nearly every time; the event loop reads it when it has
    // something to read.
    void Flush() const;

    // Up to `count` 32-bit items of a property from `offset` on; nullopt when
    // the property is absent, of another type, or the window is gone.
    std::optional<std::vector<unsigned long>> Read32(::Window w, Atom property, Atom type, long offset,
                                                     long count) const;
};

}  // namespace hemu::qt::x11
