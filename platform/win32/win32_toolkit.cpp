// The toolkit object: window classes, the windows and timers it makes, the
// dialogs' keyboard, the popup menu, message boxes and the session's end.
#include "platform/win32/win32_toolkit.h"

#include <commctrl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "platform/win32/guard.h"
#include "platform/win32/resource.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_colour_box.h"
#include "platform/win32/win32_dialog_window.h"
#include "platform/win32/win32_framed_window.h"
#include "platform/win32/win32_popup_menu.h"
#include "platform/win32/win32_strip_window.h"

namespace hemu::win32 {
namespace {

constexpr const wchar_t* kTimerClass = L"Hemu.Timers";

}  // namespace

Win32Toolkit::Win32Toolkit(HINSTANCE instance) : instance_(instance) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    {
        ScreenDc screen;
        if (screen) {
            dpiX_ = ::GetDeviceCaps(screen.Get(), LOGPIXELSX);
            dpiY_ = ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
        }
    }
    if (dpiX_ <= 0) dpiX_ = 96;
    if (dpiY_ <= 0) dpiY_ = 96;
    scale_ = {TwipsPerPixel(dpiX_), TwipsPerPixel(dpiY_)};

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Win32Window::Proc;
    wc.hInstance = instance_;
    wc.hIcon = static_cast<HICON>(::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_HEMU), IMAGE_ICON,
                                               ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON),
                                               LR_DEFAULTCOLOR | LR_SHARED));
    wc.hIconSm = static_cast<HICON>(::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_HEMU), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                 LR_DEFAULTCOLOR | LR_SHARED));
    wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    ::RegisterClassExW(&wc);

    WNDCLASSEXW bc{};
    bc.cbSize = sizeof bc;
    bc.lpfnWndProc = &ColourBoxProc;
    bc.cbWndExtra = kColourBoxExtraBytes;
    bc.hInstance = instance_;
    bc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    bc.lpszClassName = kColourBoxClass;
    ::RegisterClassExW(&bc);
    programIcon_ = static_cast<HICON>(
        ::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_HEMU), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR | LR_SHARED));

    WNDCLASSEXW tc{};
    tc.cbSize = sizeof tc;
    tc.lpfnWndProc = &Win32Toolkit::TimerProc;
    tc.hInstance = instance_;
    tc.lpszClassName = kTimerClass;
    ::RegisterClassExW(&tc);
    // A message-only window: it carries the timers, never shows, and is
    // not counted as one of the program's windows.
    timerWindow_.Reset(::CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, this));
}

Win32Toolkit::~Win32Toolkit() {
    timerWindow_.Close();
    dialogOwner_.Close();
}

HWND Win32Toolkit::DialogOwner() {
    // Never shown; a plain static control is class enough.
    if (!dialogOwner_)
        dialogOwner_.Reset(::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                             instance_, nullptr));
    return dialogOwner_.Get();
}

bool Win32Toolkit::DialogMessage(MSG& msg) {
    if (!msg.hwnd) return false;
    for (HWND d : dialogs_) {
        if (d != msg.hwnd && !::IsChild(d, msg.hwnd)) continue;
        if (!::IsDialogMessageW(d, &msg)) return false;
        // Tab, a click or the dialog keys may have moved the keyboard; the
        // default button's look follows. (The message may have closed the
        // dialog: the list is not walked on.)
        if (::IsWindow(d)) ::SendMessageW(d, Win32DialogWindow::kFocusMovedMessage, 0, 0);
        return true;
    }
    return false;
}

void Win32Toolkit::EndSession() {
    // Every top-level window hears of the end; the first one saves.
    if (sessionEnding_) return;
    sessionEnding_ = true;
    if (endSession_) {
        auto handler = endSession_;
        CallIntoCore(handler);
    }
    ::ExitProcess(0);
}

void Win32Toolkit::WindowDestroyed() {
    if (--liveWindows_ == 0) ::PostQuitMessage(0);
}

std::unique_ptr<platform::Window> Win32Toolkit::CreateWindow(platform::WindowDesc& desc,
                                                             platform::WindowEvents& events) {
    if (desc.dialog) return std::make_unique<Win32DialogWindow>(*this, desc, events);
    if (desc.normalWindow) return std::make_unique<Win32FramedWindow>(*this, desc, events);
    return std::make_unique<Win32StripWindow>(*this, desc, events);
}

std::unique_ptr<platform::Timer> Win32Toolkit::CreateTimer(std::function<void()> onTick) {
    const UINT_PTR id = nextTimerId_++;
    auto timer = std::make_unique<Win32Timer>(*this, id, std::move(onTick));
    timers_[id] = timer.get();
    return timer;
}

std::string Win32Toolkit::PopupMenu(const platform::MenuDesc& menu, platform::Window& owner) {
    auto* w = dynamic_cast<Win32Window*>(&owner);
    const HWND hwnd = w ? w->Handle() : nullptr;
    if (!hwnd) return {};
    Win32PopupMenu popup(menu);
    if (!popup.Handle()) return {};
    POINT p{};
    ::GetCursorPos(&p);
    // Without the foreground the menu would not close on a click elsewhere,
    // and without the WM_NULL a second popup would close at once.
    ::SetForegroundWindow(hwnd);
    // The owner hears the drawn entries' questions while the menu is open.
    Win32PopupMenu* const outer = std::exchange(openMenu_, &popup);
    const BOOL chosen = ::TrackPopupMenu(popup.Handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                                         p.x, p.y, 0, hwnd, nullptr);
    openMenu_ = outer;
    ::PostMessageW(hwnd, WM_NULL, 0, 0);
    if (chosen <= 0 || static_cast<std::size_t>(chosen) > menu.entries.size()) return {};
    return menu.entries[static_cast<std::size_t>(chosen) - 1].name;
}

void Win32Toolkit::ProcessPendingEvents() {
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The outer loop must still see it.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (DialogMessage(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void Win32Toolkit::ShowError(std::string_view caption, std::string_view text) {
    ::MessageBoxW(nullptr, Widen(text).c_str(), Widen(caption).c_str(), MB_OK | MB_ICONERROR);
}

void Win32Toolkit::ReportAtExit(std::string_view caption, std::string_view text, bool sessionEnding) {
    // A box during logoff or shutdown would hold the session up, and nobody
    // may be there to close it.
    if (sessionEnding || sessionEnding_) {
        ::OutputDebugStringW(Widen(std::string(caption) + ": " + std::string(text)).c_str());
        return;
    }
    ShowError(caption, text);
}

void Win32Toolkit::Quit(int status) { ::PostQuitMessage(status); }

}  // namespace hemu::win32
