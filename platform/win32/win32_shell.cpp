#include "platform/win32/win32_shell.h"

#include <shellapi.h>

#include <algorithm>

#include "platform/win32/guard.h"
#include "platform/win32/resource.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_window.h"

namespace hemu::win32 {
namespace {

constexpr const wchar_t* kPredecessorProp = L"Hemu.TrayPredecessor";
constexpr const wchar_t* kShellProp = L"Hemu.TrayShell";

HWND HandleOf(platform::Window& w) {
    auto* ww = dynamic_cast<Win32Window*>(&w);
    return ww ? ww->Handle() : nullptr;
}

// The record every request shares: the icon's identity and its callback.
NOTIFYICONDATAW IconRecord(HWND owner, UINT flags) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = owner;
    nid.uID = Win32Shell::kTrayIconId;
    nid.uFlags = flags;
    nid.uCallbackMessage = Win32Shell::kTrayMessage;
    return nid;
}

WNDPROC ProcedureOf(HWND hwnd) { return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)); }

// The small-icon size at the window's DPI. The per-window calls exist from
// Windows 10 1607 on; before that the system's size is the only one.
SIZE SmallIconSize(HWND hwnd) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    using MetricsForDpi = int(WINAPI*)(int, UINT);
    if (const HMODULE user32 = ::GetModuleHandleW(L"user32.dll")) {
        const auto dpiFor = reinterpret_cast<DpiForWindow>(
            reinterpret_cast<void*>(::GetProcAddress(user32, "GetDpiForWindow")));
        const auto metricsFor = reinterpret_cast<MetricsForDpi>(
            reinterpret_cast<void*>(::GetProcAddress(user32, "GetSystemMetricsForDpi")));
        if (dpiFor && metricsFor) {
            if (const UINT dpi = dpiFor(hwnd); dpi > 0)
                return {metricsFor(SM_CXSMICON, dpi), metricsFor(SM_CYSMICON, dpi)};
        }
    }
    return {::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)};
}

}  // namespace

Win32Shell::Win32Shell(HINSTANCE instance)
    : instance_(instance), taskbarCreated_(::RegisterWindowMessageW(L"TaskbarCreated")) {}

Win32Shell::~Win32Shell() {
    if (subclassed_ && ::IsWindow(subclassed_)) Unsubclass(subclassed_);
}

void Win32Shell::Subclass(HWND owner) {
    ::SetPropW(owner, kShellProp, reinterpret_cast<HANDLE>(this));
    subclassed_ = owner;
    // The saved predecessor says the tray procedure is in the chain already
    // (put there earlier and left behind a later subclass): installing it
    // again would make it its own predecessor.
    if (::GetPropW(owner, kPredecessorProp)) return;
    // Saved before the swap, so that the first message the tray procedure
    // sees already has somewhere to go.
    const WNDPROC current = ProcedureOf(owner);
    ::SetPropW(owner, kPredecessorProp, reinterpret_cast<HANDLE>(current));
    const auto replaced = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TrayProcedure())));
    if (replaced != current) ::SetPropW(owner, kPredecessorProp, reinterpret_cast<HANDLE>(replaced));
}

void Win32Shell::Unsubclass(HWND owner) {
    if (subclassed_ != owner) return;
    subclassed_ = nullptr;
    ::RemovePropW(owner, kShellProp);
    // Another subclass in front of ours still calls us as its predecessor:
    // taking ours out would break its chain, so ours stays and only passes
    // messages on; a later Subclass finds it there.
    if (ProcedureOf(owner) != TrayProcedure()) return;
    const auto predecessor = reinterpret_cast<LONG_PTR>(::GetPropW(owner, kPredecessorProp));
    if (predecessor != 0) ::SetWindowLongPtrW(owner, GWLP_WNDPROC, predecessor);
    // A call of the tray procedure still on the stack (the popup menu's
    // loop) took its predecessor when it began.
    ::RemovePropW(owner, kPredecessorProp);
}

void Win32Shell::LoadIcon(HWND owner) {
    const SIZE size = SmallIconSize(owner);
    if (HICON icon = static_cast<HICON>(::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_CHOOSER), IMAGE_ICON,
                                                     size.cx, size.cy, LR_DEFAULTCOLOR)))
        icon_.Reset(icon);
}

bool Win32Shell::AddIcon(HWND owner) {
    if (!icon_) LoadIcon(owner);
    NOTIFYICONDATAW nid = IconRecord(owner, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    nid.hIcon = icon_.Get();
    CopyTip(nid);
    return ::Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
}

void Win32Shell::RestoreIcon(HWND owner) {
    LoadIcon(owner);
    // On a DPI change the icon is still there and only gets its new image;
    // a restarted taskbar has forgotten it and needs it added.
    NOTIFYICONDATAW nid = IconRecord(owner, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    nid.hIcon = icon_.Get();
    CopyTip(nid);
    if (!::Shell_NotifyIconW(NIM_MODIFY, &nid)) ::Shell_NotifyIconW(NIM_ADD, &nid);
}

void Win32Shell::CopyTip(NOTIFYICONDATAW& nid) const {
    const std::wstring tip = Widen(tooltip_);
    std::size_t n = std::min(tip.size(), std::size(nid.szTip) - 1);
    // A cut between the halves of a surrogate pair would leave half a
    // character at the end.
    if (n > 0 && n < tip.size() && tip[n - 1] >= 0xD800 && tip[n - 1] <= 0xDBFF) --n;
    tip.copy(nid.szTip, n);
    nid.szTip[n] = L'\0';
}

bool Win32Shell::SetTrayTooltip(platform::Window& window, const std::string& tooltip) {
    tooltip_ = tooltip;
    const HWND owner = HandleOf(window);
    if (!owner || !iconWanted_) return false;
    NOTIFYICONDATAW nid = IconRecord(owner, NIF_TIP);
    CopyTip(nid);
    return ::Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

bool Win32Shell::ShowTrayIcon(platform::Window& window, const std::string& tooltip) {
    const HWND owner = HandleOf(window);
    if (!owner) return false;
    tooltip_ = tooltip;
    iconWanted_ = true;
    const bool added = AddIcon(owner);
    // Subclassed whether or not the taskbar took the icon: a taskbar that
    // starts later announces itself to the tray procedure.
    Subclass(owner);
    return added;
}

bool Win32Shell::HideTrayIcon(platform::Window& window) {
    const HWND owner = HandleOf(window);
    if (!owner) return false;
    iconWanted_ = false;
    // NIF_ICON is off: no icon handle is needed to take the icon away.
    NOTIFYICONDATAW nid = IconRecord(owner, NIF_MESSAGE | NIF_TIP);
    const bool removed = ::Shell_NotifyIconW(NIM_DELETE, &nid) != FALSE;
    Unsubclass(owner);
    return removed;
}

void Win32Shell::SetTrayRightPressHandler(std::function<void()> handler) { rightPress_ = std::move(handler); }

void Win32Shell::BringToFront(platform::Window& window) {
    if (const HWND hwnd = HandleOf(window)) ::SetForegroundWindow(hwnd);
}

LRESULT CALLBACK Win32Shell::TrayWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Taken first: the handler below may put the predecessor back, or end
    // the program, before this message is passed on.
    const auto prev = reinterpret_cast<WNDPROC>(::GetPropW(hwnd, kPredecessorProp));
    if (auto* self = static_cast<Win32Shell*>(::GetPropW(hwnd, kShellProp))) {
        // Without a version request the callback's lParam is the mouse
        // message itself; its low word is that message in either form.
        if (msg == kTrayMessage && LOWORD(lp) == WM_RBUTTONDOWN) {
            if (self->rightPress_) {
                // A copy: the handler may replace itself while it runs.
                const std::function<void()> handler = self->rightPress_;
                CallIntoCore(handler);
            }
        } else if (msg != 0 && msg == self->taskbarCreated_ && self->iconWanted_) {
            self->RestoreIcon(hwnd);
        } else if (msg == WM_NCDESTROY && self->subclassed_ == hwnd) {
            self->subclassed_ = nullptr;
        }
    }
    if (msg == WM_NCDESTROY) {
        ::RemovePropW(hwnd, kPredecessorProp);
        ::RemovePropW(hwnd, kShellProp);
    }
    if (!prev || prev == &Win32Shell::TrayWindowProc) return ::DefWindowProcW(hwnd, msg, wp, lp);
    return ::CallWindowProcW(prev, hwnd, msg, wp, lp);
}

}  // namespace hemu::win32
