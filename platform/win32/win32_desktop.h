#pragma once
// The desktop as the placement timer asks about it, straight from the
// system.
#include <optional>
#include <vector>

#include "platform/desktop.h"
#include "platform/win32/win32.h"

namespace hemu::win32 {

// A window handle carried through the core as a number: the HWND's own bits,
// sign-extended as the system keeps them, so a "positive handle" test means
// what it means to a 32-bit program.
platform::WindowHandle ToWindowHandle(HWND hwnd);
HWND ToHwnd(platform::WindowHandle handle);

class Win32Desktop : public platform::Desktop {
public:
    bool ScreenSaverRunning() override;
    platform::PixelRect WorkArea() override;
    // Each display monitor's rcMonitor and rcWork.
    std::vector<platform::Monitor> Monitors() override;
    // MonitorFromWindow's (the nearest) rcMonitor and rcWork.
    platform::Monitor MonitorOf(platform::WindowHandle window) override;
    platform::PixelPoint CursorPos() override;
    platform::WindowHandle ForegroundWindow() override;
    platform::WindowHandle Parent(platform::WindowHandle window) override;
    // The desktop is Progman "Program Manager", the taskbar Shell_TrayWnd
    // with an empty title, the Start menu DV2ControlHost "Start Menu",
    // looked up on every call: a restarted shell has new windows.
    platform::ShellPart ShellPartOf(platform::WindowHandle window) override;
    // From GetWindowPlacement: the state from its showCmd, rcNormalPosition
    // (already in workspace coordinates). Full screen: a window, not the
    // desktop's, that covers its monitor (unless maximised with a caption),
    // or the foreground window while SHQueryUserNotificationState says
    // busy, Direct3D full screen or presentation mode.
    std::optional<platform::WindowPlacement> PlacementOf(platform::WindowHandle window) override;
    double CaptionHeight() override;
    platform::WindowHandle HandleOf(platform::Window& window) override;

    // A hidden window that owns the program's dialogs only to keep them off
    // the taskbar: a window it owns counts as having no owner.
    void IgnoreOwner(HWND owner) { ignoredOwner_ = owner; }

private:
    HWND ignoredOwner_ = nullptr;
    // GetCursorPos fails while another desktop (a locked session, a
    // secure prompt) has the input; the pointer is then where it was last.
    platform::PixelPoint lastCursor_;
};

}  // namespace hemu::win32
