#pragma once
// The placement timer's questions about the desktop, answered over a private
// Xlib connection from window-manager (EWMH/ICCCM) properties.
//
// The timer asks ten times a second all day, so every answer is kept in a
// cache that X events keep current: a query with nothing changed since the
// last one sends no request to the server. The events are read by each query
// (a non-blocking look at the socket) and by ProcessEvents(), which the
// event loop may call whenever ConnectionFd() becomes readable.
//
// Without an X display every answer is a harmless default: no screen saver,
// an empty work area (0, 0, 0, 0), the pointer at (0, 0), no active window,
// and a caption of 19 pixels.
//
// Answers are in the toolkit's pixels: the X server's device pixels are
// turned into them by the screens' scale factors that the second function
// given to the constructor reports (none: the two are the same).
//
// No toolkit header: handles of our own windows and the screens' scales
// come from the functions given to the constructor.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/pixel_space.h"
#include "platform/desktop.h"

namespace hemu::qt {

class X11Desktop final : public platform::Desktop {
public:
    using HandleOfFn = std::function<platform::WindowHandle(platform::Window&)>;
    using ScreensFn = std::function<std::vector<ScaledScreen>()>;
    // Where the description of one of our windows puts it, in the toolkit's
    // pixels; empty for a window that is not ours.
    using DescribedPlaceFn = std::function<std::optional<platform::PixelPoint>(platform::WindowHandle)>;

    // Opens its own connection to $DISPLAY; see Connected(). Under XWayland
    // the pointer is told relative to where our window really stands (the
    // compositor may put it elsewhere than asked), at the place
    // `describedPlace` names, and a hidden window is not kept hidden by a
    // pointer that the X server no longer follows (see x11_xwayland_hover.h).
    explicit X11Desktop(HandleOfFn handleOf = {}, ScreensFn screens = {}, DescribedPlaceFn describedPlace = {});
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    void BeginPlacementStep() override;
    bool Connected() const;
    // The connection's socket, or -1 without a display.
    int ConnectionFd() const;
    // Reads whatever events have arrived, without waiting and without
    // sending a request. True when one of them may change an answer about
    // the window being followed (the active one and its owners), the root's
    // active window, work area or size, the screen saver, the pointer or our
    // own windows; the stacking and the moves of other windows wake no one.
    bool ProcessEvents();
    // The events the last read took in told of a window that is not ours,
    // or of the root: the window manager may be in the middle of an answer
    // of several notices. Notices of our own windows alone (a move the
    // program made) come by themselves.
    bool OthersStirred() const;
    // Promises that the caller's event loop calls ProcessEvents() whenever
    // ConnectionFd() becomes readable. A query with nothing changed then
    // makes no system call at all; otherwise it looks at the socket itself.
    void SetEventLoopWatches(bool watches);
    // Requests this connection has issued so far; tells a caller whether a
    // query went to the server.
    std::uint64_t RequestsSent() const;
    // True when no answer can change before the connection's socket has
    // something to read: no event waits unread, no answer is being kept
    // current by looking at the server from time to time, and no news came
    // in after the current placement step's first answers. Makes no request.
    bool Quiet() const;

    // Marks one of our own windows (HandleOf does this for every window it
    // names). The pointer is looked at only on and next to such windows, on
    // a crossing or motion event there, and from time to time while one is
    // hidden; elsewhere CursorPos() answers the last position looked at,
    // which lies away from them too: the placement timer only asks whether
    // the pointer is on the strip (see x11_pointer.h).
    void WatchOwnWindow(platform::WindowHandle window);

    // What the toolkit's connection heard of the frame and map state of one
    // of our windows (both connections hear the same notices of them).
    struct OwnWindowNotice {
        enum class Kind { Configured, Mapped, Unmapped, Reparented, Destroyed };
        Kind kind = Kind::Configured;
        platform::WindowHandle window = 0;
        // Configured: the place and size; a notice the window manager sent
        // holds root coordinates, the server's one its parent's.
        bool sent = false;
        platform::PixelRect rect;
        std::int32_t border = 0;
        // Reparented: the new parent.
        platform::WindowHandle parent = 0;
    };
    // From now on the notices of our own windows' frames and map states come
    // from the toolkit, which hears them anyway, through OnOwnWindowNotice():
    // this connection stops asking for them, so that a move the program
    // makes wakes the program once, not once on each connection. Call before
    // the first window is marked as ours.
    void HearOwnWindowsThroughToolkit();
    // True when the notice may change an answer, as for ProcessEvents().
    bool OnOwnWindowNotice(const OwnWindowNotice& notice);
    // Sends the move of one of our shown windows to `corner` (the server's
    // pixels, the window manager's coordinates for a client) over this
    // connection, the sentinels of the hover zone with it in one flush.
    // False for a window not marked as ours, or without a display: the
    // caller then moves it itself.
    bool MoveOwnWindow(platform::WindowHandle window, platform::PixelPoint corner);

    // From now on the toolkit's own connection no longer hears of the root's
    // property changes (see x11_state.h), which this connection hears anyway:
    // the few it keeps its own answers by (the work area, the window
    // manager's support) are passed on to it, sent to one of our windows,
    // which its connection made. Every other one (the active window, the
    // stacking) then wakes this connection only.
    void PassRootNewsToToolkit();

    // The X server runs as XWayland, the X11 part of a Wayland session.
    bool UnderXwayland() const;
    // Whether the X server tells of its screen saver (MIT-SCREEN-SAVER);
    // XWayland does not. Without it ScreenSaverRunning() asks `running`.
    bool HasScreenSaverExtension() const;
    void SetScreenSaverFallback(std::function<bool()> running);

    bool ScreenSaverRunning() override;
    platform::PixelRect WorkArea() override;
    // RandR's monitors, each one's work area the part of it inside
    // _NET_WORKAREA; the whole screen when RandR lists none.
    std::vector<platform::Monitor> Monitors() override;
    // The one of Monitors() that holds the centre of the window's frame.
    platform::Monitor MonitorOf(platform::WindowHandle window) override;
    platform::PixelPoint CursorPos() override;
    platform::WindowHandle ForegroundWindow() override;
    platform::WindowHandle Parent(platform::WindowHandle window) override;
    // From the window's EWMH type: a desktop, dock or menu window.
    platform::ShellPart ShellPartOf(platform::WindowHandle window) override;
    std::optional<platform::WindowPlacement> PlacementOf(platform::WindowHandle window) override;
    double CaptionHeight() override;
    platform::WindowHandle HandleOf(platform::Window& window) override;
    void Activate(platform::WindowHandle window) override;
    platform::WindowHandle LastOtherForeground() override;

private:
    struct Impl;
    PixelSpace Space() const;

    std::unique_ptr<Impl> impl_;
    HandleOfFn handleOf_;
    ScreensFn screens_;
    DescribedPlaceFn describedPlace_;
    std::function<bool()> saverFallback_;
};

}  // namespace hemu::qt
