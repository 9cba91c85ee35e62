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

HWND HandleOf(platform::Window& w) {
    auto* ww = dynamic_cast<Win32Window*>(&w);
    return ww ? ww->Handle() : nullptr;
}

// The record both requests share: the icon's identity and its callback.
NOTIFYICONDATAW IconRecord(HWND owner, UINT flags) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = owner;
    nid.uID = Win32Shell::kTrayIconId;
    nid.uFlags = flags;
    nid.uCallbackMessage = Win32Shell::kTrayMessage;
    return nid;
}

}  // namespace

Win32Shell* Win32Shell::current_ = nullptr;

Win32Shell::Win32Shell(HINSTANCE instance)
    : instance_(instance), taskbarCreated_(::RegisterWindowMessageW(L"TaskbarCreated")) {
    current_ = this;
}

Win32Shell::~Win32Shell() {
    if (current_ == this) current_ = nullptr;
}

bool Win32Shell::AddIcon(HWND owner) {
    if (!icon_)
        icon_.Reset(static_cast<HICON>(::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_CHOOSER), IMAGE_ICON,
                                                    ::GetSystemMetrics(SM_CXSMICON),
                                                    ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
    NOTIFYICONDATAW nid = IconRecord(owner, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    nid.hIcon = icon_.Get();
    CopyTip(nid);
    return ::Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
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

bool Win32Shell::NotifyIconSetTooltip(platform::Window& window, const std::string& tooltip) {
    tooltip_ = tooltip;
    const HWND owner = HandleOf(window);
    if (!owner || !iconWanted_) return false;
    NOTIFYICONDATAW nid = IconRecord(owner, NIF_TIP);
    CopyTip(nid);
    return ::Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

bool Win32Shell::NotifyIconAdd(platform::Window& window, const std::string& tooltip) {
    const HWND owner = HandleOf(window);
    if (!owner) return false;
    tooltip_ = tooltip;
    iconWanted_ = true;
    return AddIcon(owner);
}

bool Win32Shell::NotifyIconDelete(platform::Window& window) {
    const HWND owner = HandleOf(window);
    if (!owner) return false;
    iconWanted_ = false;
    // NIF_ICON is off: no icon handle is needed to take the icon away.
    NOTIFYICONDATAW nid = IconRecord(owner, NIF_MESSAGE | NIF_TIP);
    return ::Shell_NotifyIconW(NIM_DELETE, &nid) != FALSE;
}

platform::WindowProc Win32Shell::TrayProc() const {
    return reinterpret_cast<platform::WindowProc>(&Win32Shell::TrayWindowProc);
}

platform::WindowProc Win32Shell::SetWindowProc(platform::Window& window, platform::WindowProc proc) {
    const HWND owner = HandleOf(window);
    // A window without a procedure would crash at its next message.
    if (!owner || proc == 0) return 0;
    const platform::WindowProc current = ::GetWindowLongPtrW(owner, GWLP_WNDPROC);
    if (proc == TrayProc()) {
        // Installing it twice would make it its own predecessor: leave the
        // chain as it is and say what is in place.
        if (current == proc) return current;
        // Saved before the swap, so that the first message the tray
        // procedure sees already has somewhere to go.
        ::SetPropW(owner, kPredecessorProp, reinterpret_cast<HANDLE>(current));
        const platform::WindowProc replaced = ::SetWindowLongPtrW(owner, GWLP_WNDPROC, proc);
        if (replaced != current) ::SetPropW(owner, kPredecessorProp, reinterpret_cast<HANDLE>(replaced));
        return replaced;
    }
    const platform::WindowProc replaced = ::SetWindowLongPtrW(owner, GWLP_WNDPROC, proc);
    // The tray procedure is out of the chain now. A call of it still on the
    // stack (the popup menu's loop) took its predecessor when it began.
    if (replaced == TrayProc()) ::RemovePropW(owner, kPredecessorProp);
    return replaced;
}

void Win32Shell::SetTrayRightPressHandler(std::function<void()> handler) { rightPress_ = std::move(handler); }

void Win32Shell::SetForegroundWindow(platform::Window& window) {
    if (const HWND hwnd = HandleOf(window)) ::SetForegroundWindow(hwnd);
}

LRESULT CALLBACK Win32Shell::TrayWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Taken first: the handler below may put the predecessor back, or end
    // the program, before this message is passed on.
    const auto prev = reinterpret_cast<WNDPROC>(::GetPropW(hwnd, kPredecessorProp));
    if (Win32Shell* self = current_) {
        // Without a version request the callback's lParam is the mouse
        // message itself; its low word is that message in either form.
        if (msg == kTrayMessage && LOWORD(lp) == WM_RBUTTONDOWN) {
            if (self->rightPress_) {
                // A copy: the handler may replace itself while it runs.
                const std::function<void()> handler = self->rightPress_;
                CallIntoCore(handler);
            }
        } else if (msg != 0 && msg == self->taskbarCreated_ && self->iconWanted_) {
            self->AddIcon(hwnd);
        }
    }
    if (msg == WM_NCDESTROY) ::RemovePropW(hwnd, kPredecessorProp);
    if (!prev || prev == &Win32Shell::TrayWindowProc) return ::DefWindowProcW(hwnd, msg, wp, lp);
    return ::CallWindowProcW(prev, hwnd, msg, wp, lp);
}

}  // namespace hemu::win32
