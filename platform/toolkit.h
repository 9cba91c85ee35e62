#pragma once
// The window toolkit as the core sees it. One implementation per backend.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui.h"

namespace hemu::platform {

// A normal window's client area, in the screen's own pixels (device pixels
// where the desktop scales), and how many of them make an inch.
struct ClientSize {
    int widthPx = 0;
    int heightPx = 0;
    double dpi = 96;
};

enum class MouseButton { Left = 1, Right = 2, Middle = 4 };

// Close reasons passed to OnQueryUnload.
enum class CloseReason {
    User = 0,     // the user closed the window (title bar, Alt+F4, WM close)
    Code = 1,     // the program unloads it
    Session = 2,  // logoff or shutdown
};

// Events a realised window delivers to the core, on the UI thread.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void OnMouseDown(const std::string& /*element*/, MouseButton /*button*/) {}
    virtual void OnDblClick(const std::string& /*element*/) {}
    // Dialog controls. The backend stores the user's change (list position,
    // scroll value, option state) in the description before it calls these.
    virtual void OnClick(const std::string& /*control*/) {}
    virtual void OnChange(const std::string& /*control*/) {}
    // Return true to cancel the close.
    virtual bool OnQueryUnload(CloseReason /*reason*/) { return false; }
    // The window system moved the window (a drag, the window manager) to
    // this place, in twips; never for the core's own Move. A position on the
    // same pixel as the description's keeps the description's twips.
    virtual void OnMoved(double /*leftTw*/, double /*topTw*/) {}
    // A drag that BeginDrag started is over. The window manager's last move
    // of it may still be reported after this.
    virtual void OnDragEnded() {}
    // A normal window: its client area has this size now; also once before
    // it is first shown.
    virtual void OnResized(const ClientSize& /*size*/) {}
    // A normal window that reports the pointer: it moved to this client
    // pixel, or it left the client area.
    virtual void OnPointerMoved(int /*xPx*/, int /*yPx*/) {}
    virtual void OnPointerLeft() {}
};

// A realised top-level window. The backend keeps a reference to the
// description it was created from and redraws from it on Refresh(); the
// description must outlive the window.
class Window {
public:
    virtual ~Window() = default;
    virtual void Refresh() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    // Twips, screen coordinates. The description's leftTw/topTw follow.
    virtual void Move(double leftTw, double topTw) = 0;
    // Keeps the window above every window that is not top-most, without
    // moving or sizing it.
    virtual void MakeTopmost() = 0;
    // Destroys the native window without asking OnQueryUnload.
    virtual void Destroy() = 0;
    // Raises and activates the window.
    virtual void BringToFront() {}
    // Gives the keyboard focus to one of the window's controls.
    virtual void SetFocus(const std::string& /*control*/) {}
    // Lets the window system move the window with the pointer until the
    // button is released (from a left press); the moves are reported with
    // OnMoved, the end with OnDragEnded. The description is left as it is.
    virtual void BeginDrag() {}
};

// A millisecond interval timer. Interval 0 stops it.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void SetInterval(std::int32_t ms) = 0;
    virtual std::int32_t Interval() const = 0;
    // The last tick changed nothing, and the next would do the same until
    // something outside the program changes. A backend that hears of every
    // such change may hold the ticks back until one comes; the interval stays
    // as it was set, and setting it again ticks as before.
    virtual void Settle() {}
};

class Toolkit {
public:
    virtual ~Toolkit() = default;
    virtual std::unique_ptr<Window> CreateWindow(WindowDesc& desc, WindowEvents& events) = 0;
    virtual std::unique_ptr<Timer> CreateTimer(std::function<void()> onTick) = 0;
    // Shows the menu at the pointer, owned by `owner`; returns the chosen
    // entry's name, or "" when the menu closed without a choice.
    virtual std::string PopupMenu(const MenuDesc& menu, Window& owner) = 0;
    virtual void ProcessPendingEvents() = 0;
    virtual void ShowError(std::string_view caption, std::string_view text) = 0;
    // Tells the user of a failure while the program ends, when none of its
    // windows is left. `sessionEnding`: the session ends with it (logoff,
    // shutdown, a termination signal), and nobody may be there to answer a
    // message box. Both show a message box unless the session ends; Linux
    // writes to stderr as well.
    virtual void ReportAtExit(std::string_view caption, std::string_view text, bool /*sessionEnding*/) {
        ShowError(caption, text);
    }
    // Screen twips per pixel (15 at 96 dpi).
    virtual double TwipsPerPixelX() const = 0;
    virtual double TwipsPerPixelY() const = 0;
    // Ends the event loop; the process exits with `status`.
    virtual void Quit(int status) = 0;
    // Called on the UI thread when the session ends or the process is asked
    // to terminate (logoff, shutdown, SIGTERM and the like). The handler
    // saves and ends the program; the backend exits with status 0 after it.
    virtual void SetEndSessionHandler(std::function<void()> /*handler*/) {}
};

}  // namespace hemu::platform
