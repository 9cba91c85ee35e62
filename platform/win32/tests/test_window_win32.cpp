// Another program's windows for the Windows program to follow, as that
// program sees them through the same calls.
//   test_window_win32 window X Y W H TITLE STATEFILE
//       opens a top-level window and keeps STATEFILE up to date with its
//       placement, the caption height and the work area; runs until closed
//   test_window_win32 send TITLE maximize|restore|dialog|close|fullscreen|windowed
//       asks the window TITLE to maximise, restore, open a dialog that it
//       owns, close, or cover its monitor without a frame (as a video player
//       does) and come back from that
//   test_window_win32 close-hemu
//       a close request to the visible top-level window titled "Hemu"
//   test_window_win32 move-hemu X Y
//       moves the visible top-level window titled "Hemu" there, as any
//       other program may
//   test_window_win32 texts TITLE
//       prints "x y w h text" for each visible control of the visible
//       window TITLE, in its client area's pixels: what a screen reader
//       reads there
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr UINT kMaximize = WM_APP + 1;
constexpr UINT kRestore = WM_APP + 2;
constexpr UINT kDialog = WM_APP + 3;
constexpr UINT kFullScreen = WM_APP + 4;
constexpr UINT kWindowed = WM_APP + 5;
constexpr const wchar_t* kClass = L"HemuTestWindow";

std::wstring g_stateFile;
std::wstring g_title;
HWND g_main = nullptr;
HWND g_dialog = nullptr;
// Where the window stood before it went full screen.
RECT g_windowed{};

void WriteState() {
    if (!g_main) return;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    ::GetWindowPlacement(g_main, &wp);
    RECT rect{}, area{};
    ::GetWindowRect(g_main, &rect);
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const HWND active = ::GetForegroundWindow();
    const std::wstring tmp = g_stateFile + L".tmp";
    FILE* f = _wfopen(tmp.c_str(), L"w");
    if (!f) return;
    std::fprintf(f, "normal %ld %ld %ld %ld\n", wp.rcNormalPosition.left, wp.rcNormalPosition.top,
                 wp.rcNormalPosition.right, wp.rcNormalPosition.bottom);
    std::fprintf(f, "rect %ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
    std::fprintf(f, "show %u\n", wp.showCmd);
    std::fprintf(f, "caption %d\n", ::GetSystemMetrics(SM_CYCAPTION));
    std::fprintf(f, "workarea %ld %ld %ld %ld\n", area.left, area.top, area.right, area.bottom);
    std::fprintf(f, "active %s\n", active == g_main ? "window" : (active && active == g_dialog ? "dialog" : "other"));
    std::fclose(f);
    ::MoveFileExW(tmp.c_str(), g_stateFile.c_str(), MOVEFILE_REPLACE_EXISTING);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_WINDOWPOSCHANGED:
        case WM_ACTIVATE:
        case WM_TIMER:
            WriteState();
            break;
        case kMaximize:
            ::ShowWindow(hwnd, SW_MAXIMIZE);
            return 0;
        case kRestore:
            ::ShowWindow(hwnd, SW_RESTORE);
            return 0;
        case kFullScreen: {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
            ::GetWindowRect(hwnd, &g_windowed);
            const RECT& m = info.rcMonitor;
            ::SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
            ::SetWindowPos(hwnd, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_FRAMECHANGED);
            ::SetForegroundWindow(hwnd);
            return 0;
        }
        case kWindowed: {
            const RECT& r = g_windowed;
            ::SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
            ::SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_FRAMECHANGED | SWP_NOZORDER);
            return 0;
        }
        case kDialog: {
            if (g_dialog) return 0;
            RECT r{};
            ::GetWindowRect(hwnd, &r);
            const std::wstring title = g_title + L" Dialog";
            // A pop-up with an owner, as a dialog box is: GetParent leads to the owner.
            g_dialog = ::CreateWindowExW(WS_EX_DLGMODALFRAME, kClass, title.c_str(),
                                         WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, r.left + 100, r.top + 100,
                                         220, 120, hwnd, nullptr, ::GetModuleHandleW(nullptr), nullptr);
            ::SetForegroundWindow(g_dialog);
            return 0;
        }
        case WM_DESTROY:
            if (hwnd == g_main) ::PostQuitMessage(0);
            if (hwnd == g_dialog) g_dialog = nullptr;
            break;
        default:
            break;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

int OpenWindow(int x, int y, int w, int h, const wchar_t* title, const wchar_t* stateFile) {
    g_stateFile = stateFile;
    g_title = title;
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);
    g_main = ::CreateWindowExW(0, kClass, title, WS_OVERLAPPEDWINDOW, x, y, w, h, nullptr, nullptr, wc.hInstance,
                               nullptr);
    if (!g_main) return 1;
    ::ShowWindow(g_main, SW_SHOWNORMAL);
    ::SetForegroundWindow(g_main);
    // The foreground can change without a message to this window.
    ::SetTimer(g_main, 1, 200, nullptr);
    WriteState();
    MSG m;
    while (::GetMessageW(&m, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
    return 0;
}

struct Search {
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK FindVisible(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    wchar_t text[64] = {};
    if (::IsWindowVisible(hwnd) && ::GetWindowTextW(hwnd, text, 64) && std::wcscmp(text, s->title) == 0) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND VisibleWindow(const wchar_t* title) {
    Search s{title, nullptr};
    ::EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

int Send(const wchar_t* title, const std::wstring& what) {
    const HWND target = VisibleWindow(title);
    if (!target) {
        std::fprintf(stderr, "no visible window titled %ls\n", title);
        return 1;
    }
    UINT msg = 0;
    if (what == L"maximize") msg = kMaximize;
    else if (what == L"restore") msg = kRestore;
    else if (what == L"dialog") msg = kDialog;
    else if (what == L"close") msg = WM_CLOSE;
    else if (what == L"fullscreen") msg = kFullScreen;
    else if (what == L"windowed") msg = kWindowed;
    else return 2;
    return ::PostMessageW(target, msg, 0, 0) ? 0 : 1;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM parent) {
    if (!::IsWindowVisible(control)) return TRUE;
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(HWND_DESKTOP, reinterpret_cast<HWND>(parent), reinterpret_cast<POINT*>(&r), 2);
    wchar_t text[256] = {};
    ::GetWindowTextW(control, text, 256);
    char utf8[1024] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%ld %ld %ld %ld %s\n", r.left, r.top, r.right - r.left, r.bottom - r.top, utf8);
    return TRUE;
}

int PrintTexts(const wchar_t* title) {
    const HWND window = VisibleWindow(title);
    if (!window) return 1;
    ::EnumChildWindows(window, PrintControl, reinterpret_cast<LPARAM>(window));
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring cmd = argc > 1 ? argv[1] : L"";
    if (cmd == L"window" && argc == 8)
        return OpenWindow(_wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]), argv[6], argv[7]);
    if (cmd == L"send" && argc == 4) return Send(argv[2], argv[3]);
    if (cmd == L"close-hemu" && argc == 2) return Send(L"Hemu", L"close");
    if (cmd == L"texts" && argc == 3) return PrintTexts(argv[2]);
    if (cmd == L"move-hemu" && argc == 4) {
        const HWND strip = VisibleWindow(L"Hemu");
        if (!strip) return 1;
        return ::SetWindowPos(strip, nullptr, _wtoi(argv[2]), _wtoi(argv[3]), 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
                   ? 0
                   : 1;
    }
    std::fprintf(stderr,
                 "usage: test_window_win32 window X Y W H TITLE STATEFILE | send TITLE maximize|restore|dialog|close|fullscreen|windowed |"
                 " close-hemu | move-hemu X Y | texts TITLE\n");
    return 2;
}
