#pragma once
// What the placement timer asks the window system about the desktop: the
// screen saver, the work area, the pointer and the active window. Values are
// in screen pixels. Window handles are opaque; 0 means none.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace hemu::platform {

using WindowHandle = std::int64_t;

struct PixelPoint {
    std::int32_t x = 0, y = 0;
};

struct PixelRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One monitor: all of it, and the part of it that panels and taskbars leave
// to windows.
struct Monitor {
    PixelRect bounds;
    PixelRect work;
};

inline bool operator==(const PixelRect& a, const PixelRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator==(const Monitor& a, const Monitor& b) { return a.bounds == b.bounds && a.work == b.work; }

// The parts of the desktop shell that chase mode steps aside for: a window
// that is one of them is never chased. Other is every other window.
enum class ShellPart { Other, Desktop, Taskbar, StartMenu };

enum class WindowState { Normal, Minimised, Maximised };

// Where a top-level window stands: its state, and the rectangle it has (or
// returns to) when neither minimised nor maximised.
struct WindowPlacement {
    WindowState state = WindowState::Normal;
    // Workspace coordinates: pixels relative to the work area's top-left.
    PixelRect normal;
    // The window fills its monitor as a full-screen window does (a video, a
    // game, a presentation), whatever its state says; the desktop itself
    // never does.
    bool fullScreen = false;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    // A placement step begins. A desktop that keeps its answers from the
    // window system's news takes the news in here, so that the step's answers
    // all describe one moment; news that arrives while the step asks is kept
    // for the next step rather than taken for seen.
    virtual void BeginPlacementStep() {}
    virtual bool ScreenSaverRunning() = 0;
    virtual PixelRect WorkArea() = 0;
    // Every monitor, the primary one first. Empty when the window system
    // cannot tell; nothing is then moved into view.
    virtual std::vector<Monitor> Monitors() = 0;
    // The monitor that holds `window` (its centre; else the nearest one).
    // With one monitor: the whole screen and WorkArea().
    virtual Monitor MonitorOf(WindowHandle window) = 0;
    virtual PixelPoint CursorPos() = 0;
    virtual WindowHandle ForegroundWindow() = 0;
    // The last window not of this program that held the keyboard (it may
    // hold it still), or 0. A window manager may make the strip active on
    // the very click that opens its menu, before the program hears of it.
    virtual WindowHandle LastOtherForeground() { return ForegroundWindow(); }
    // The parent or owner window, or 0.
    virtual WindowHandle Parent(WindowHandle window) = 0;
    // Which part of the shell `window` is, asked anew each time: the shell
    // may restart with new windows.
    virtual ShellPart ShellPartOf(WindowHandle window) = 0;
    // Empty when the window system cannot tell (a window that is gone, a
    // state it does not report); the caller then leaves the strip alone.
    virtual std::optional<WindowPlacement> PlacementOf(WindowHandle window) = 0;
    // In the same pixels as the rest; not whole where the window system's
    // pixels are scaled into them.
    virtual double CaptionHeight() = 0;
    // The handle of one of our own realised windows.
    virtual WindowHandle HandleOf(Window& window) = 0;
    // Why ForegroundWindow can never name a window on this desktop, for the
    // chase entry's tool tip; empty where it can. A stored chase mode stays
    // as it is either way.
    virtual std::string ChaseUnavailable() { return {}; }
    // A line for the about box on the desktop the program runs on; empty
    // for none.
    virtual std::string Note() { return {}; }
    // Hands the keyboard back to `window` (raised and active), as the
    // desktop's task list would for the user. Nothing for a window gone.
    virtual void Activate(WindowHandle /*window*/) {}
};

}  // namespace hemu::platform
