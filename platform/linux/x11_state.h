#pragma once
// Window-manager hints and requests that Qt has no API for. Each call does
// nothing when the program does not run on X11.
class QWidget;
class QWindow;

namespace hemu::qt {

// Window-manager states of a top-level window (_NET_WM_STATE_*).
enum class WmState { KeepAbove, SkipTaskbar, SkipPager, Sticky };

// For a window that is not mapped yet: records the state in the window's
// own property, which the window manager reads when the window is mapped.
// Qt merges its own states into that property, so it survives the show.
void PresetWmState(QWidget& window, WmState state);
void PresetWmState(QWindow& window, WmState state);

// For a window that is not mapped yet: places it on every workspace, so it
// stays in view when the user switches workspace.
void PresetAllDesktops(QWindow& window);

// For a mapped window: asks the window manager to add the state now.
void RequestWmState(QWidget& window, WmState state);
void RequestWmState(QWindow& window, WmState state);

// Moves a mapped top-level window to (x, y) in root pixels with one
// request and no reply to wait for. Qt's own move rewrites the size hints
// on every call; Qt learns of this move from the window manager's
// configure notice instead. False when the
// program does not run on X11.
bool MoveMapped(QWindow& window, int x, int y);

// Asks the window manager to stop a move it runs for `window`.
void CancelSystemMove(QWindow& window);

}  // namespace hemu::qt
