#include "platform/win32/win32_desktop.h"

#include <shellapi.h>

#include "platform/win32/win32_window.h"

namespace hemu::win32 {

// The record's length is 44 on both 32- and 64-bit Windows (three UINTs, two
// POINTs, a RECT, no padding), which is what the placement request has
// always sent.
static_assert(sizeof(WINDOWPLACEMENT) == 44);

// Goes through intptr_t, the integer as wide as a pointer; ToHwnd is the reverse. A null HWND
// becomes 0, which the methods here use for no window.
platform::WindowHandle ToWindowHandle(HWND hwnd) {
    return static_cast<platform::WindowHandle>(reinterpret_cast<std::intptr_t>(hwnd));
}

HWND ToHwnd(platform::WindowHandle handle) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle));
}

bool Win32Desktop::ScreenSaverRunning() {
    // Left at FALSE where the query is not supported: never parked.
    BOOL running = FALSE;
    ::SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    return running != FALSE;
}

// The four values are edges (left, top, right, bottom), not a position and a size. If the query
// fails, the whole primary screen stands in, taskbar included.
platform::PixelRect Win32Desktop::WorkArea() {
    RECT r{};
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0))
        r = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    return {static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top),
            static_cast<std::int32_t>(r.right), static_cast<std::int32_t>(r.bottom)};
}

namespace {

platform::PixelRect ToPixelRect(const RECT& r) {
    return {static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top), static_cast<std::int32_t>(r.right),
            static_cast<std::int32_t>(r.bottom)};
}

// Called by EnumDisplayMonitors once per monitor, with the vector of Monitors() as list. It
// returns TRUE even for a monitor whose details cannot be read, because FALSE would end the
// enumeration and lose the rest.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoW(monitor, &info)) return TRUE;
    auto& out = *reinterpret_cast<std::vector<platform::Monitor>*>(list);
    const platform::Monitor m{ToPixelRect(info.rcMonitor), ToPixelRect(info.rcWork)};
    // The primary monitor goes to the front whatever the order of enumeration: A, primary, B is
    // returned as primary, A, B.
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        out.insert(out.begin(), m);
    else
        out.push_back(m);
    return TRUE;
}

bool CoversItsMonitor(HWND hwnd) {
    RECT r{};
    if (!::GetWindowRect(hwnd, &r)) return false;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONULL), &info)) return false;
    const RECT& m = info.rcMonitor;
    return r.left <= m.left && r.top <= m.top && r.right >= m.right && r.bottom >= m.bottom;
}

// The shell's own word that the program in front has the screen to itself:
// Direct3D full screen, a presentation, or a full-screen program it calls
// busy. Where the shell cannot tell (Wine), only the window's size counts.
bool ShellSaysFullScreen() {
    QUERY_USER_NOTIFICATION_STATE state{};
    if (FAILED(::SHQueryUserNotificationState(&state))) return false;
    return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN || state == QUNS_PRESENTATION_MODE;
}

bool IsFullScreen(HWND hwnd, platform::WindowState state) {
    // The desktop behind everything covers its monitor too, and so does
    // Wine's desktop window.
    if (hwnd == ::GetDesktopWindow() || hwnd == ::GetShellWindow()) return false;
    if (state == platform::WindowState::Minimised) return false;
    if (hwnd == ::GetForegroundWindow() && ShellSaysFullScreen()) return true;
    // A maximised window with a caption reaches past its monitor by its
    // frame where the taskbar hides itself; that is no full-screen window.
    const auto style = static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_STYLE));
    if (state == platform::WindowState::Maximised && (style & WS_CAPTION) == WS_CAPTION) return false;
    return CoversItsMonitor(hwnd);
}

}  // namespace

std::vector<platform::Monitor> Win32Desktop::Monitors() {
    std::vector<platform::Monitor> out;
    ::EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&out));
    return out;
}

platform::Monitor Win32Desktop::MonitorOf(platform::WindowHandle window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // MONITOR_DEFAULTTONEAREST picks the closest monitor for a window that lies outside them all.
    if (!::GetMonitorInfoW(::MonitorFromWindow(ToHwnd(window), MONITOR_DEFAULTTONEAREST), &info))
        return {{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}, WorkArea()};
    return {ToPixelRect(info.rcMonitor), ToPixelRect(info.rcWork)};
}

platform::PixelPoint Win32Desktop::CursorPos() {
    POINT p{};
    // GetCursorPos can fail, for instance while another desktop has the input; the cursor then
    // seems to rest where it was last seen.
    if (::GetCursorPos(&p)) lastCursor_ = {static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
    return lastCursor_;
}

platform::WindowHandle Win32Desktop::ForegroundWindow() { return ToWindowHandle(::GetForegroundWindow()); }

platform::WindowHandle Win32Desktop::Parent(platform::WindowHandle window) {
    if (window == 0) return 0;
    // GetParent returns the owner of an owned popup as well as the parent of a child, so the
    // ignored owner can turn up here and is reported as no parent.
    HWND parent = ::GetParent(ToHwnd(window));
    if (parent && parent == ignoredOwner_) return 0;
    return ToWindowHandle(parent);
}

platform::ShellPart Win32Desktop::ShellPartOf(platform::WindowHandle window) {
    const HWND hwnd = ToHwnd(window);
    if (!hwnd) return platform::ShellPart::Other;
    // When the shell's desktop, or Wine's own desktop window, becomes the
    // foreground (another program's window was activated, or the followed
    // one minimised), it is the desktop, not a window to chase into its
    // top-right corner.
    if (hwnd == ::GetShellWindow() || hwnd == ::GetDesktopWindow()) return platform::ShellPart::Desktop;
    struct Part {
        const wchar_t* className;
        // Always a string, never nullptr: an empty title must match only a
        // window whose title is empty (the taskbar), not every window.
        const wchar_t* title;
        platform::ShellPart part;
    };
    static constexpr Part kParts[] = {
        {L"Progman", L"Program Manager", platform::ShellPart::Desktop},
        {L"Shell_traywnd", L"", platform::ShellPart::Taskbar},
        {L"DV2ControlHost", L"Start Menu", platform::ShellPart::StartMenu},
    };
    for (const Part& p : kParts)
        if (::FindWindowW(p.className, p.title) == hwnd) return p.part;
    return platform::ShellPart::Other;
}

std::optional<platform::WindowPlacement> Win32Desktop::PlacementOf(platform::WindowHandle window) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!::GetWindowPlacement(ToHwnd(window), &wp)) return std::nullopt;
    platform::WindowPlacement placement;
    switch (wp.showCmd) {
    case SW_SHOWNORMAL: placement.state = platform::WindowState::Normal; break;
    case SW_SHOWMINIMIZED: placement.state = platform::WindowState::Minimised; break;
    case SW_SHOWMAXIMIZED: placement.state = platform::WindowState::Maximised; break;
    // The call documents only the three; anything else is not chased.
    default: return std::nullopt;
    }
    placement.normal = {
        static_cast<std::int32_t>(wp.rcNormalPosition.left), static_cast<std::int32_t>(wp.rcNormalPosition.top),
        static_cast<std::int32_t>(wp.rcNormalPosition.right),
        static_cast<std::int32_t>(wp.rcNormalPosition.bottom)};
    placement.fullScreen = IsFullScreen(ToHwnd(window), placement.state);
    return placement;
}

double Win32Desktop::CaptionHeight() { return ::GetSystemMetrics(SM_CYCAPTION); }

platform::WindowHandle Win32Desktop::HandleOf(platform::Window& window) {
    // A window of another implementation gives a null cast and so the handle 0.
    auto* w = dynamic_cast<Win32Window*>(&window);
    return w ? ToWindowHandle(w->Handle()) : 0;
}

}  // namespace hemu::win32
