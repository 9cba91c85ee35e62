#include "platform/win32/win32_shell.h"

#include <shellapi.h>

#include <algorithm>

#include "platform/win32/resource.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_toolkit.h"

namespace hemu::win32 {
namespace {

HWND HandleOf(platform::Window& w) {
    auto* ww = dynamic_cast<Win32Window*>(&w);
    return ww ? ww->Handle() : nullptr;
}

}  // namespace

Win32Shell::Win32Shell(HINSTANCE instance) : instance_(instance) {}

bool Win32Shell::AddTrayIcon(platform::Window& owner, const std::string& tooltip) {
    const HWND hwnd = HandleOf(owner);
    if (!hwnd) return false;
    if (!icon_)
        icon_.Reset(static_cast<HICON>(::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_CHOOSER), IMAGE_ICON,
                                                    ::GetSystemMetrics(SM_CXSMICON),
                                                    ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd;
    nid.uID = kTrayIconId;
    nid.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    nid.uCallbackMessage = kTrayMessage;
    nid.hIcon = icon_.Get();
    const std::wstring tip = Widen(tooltip);
    const std::size_t n = std::min(tip.size(), std::size(nid.szTip) - 1);
    tip.copy(nid.szTip, n);
    return ::Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
}

bool Win32Shell::RemoveTrayIcon(platform::Window& owner) {
    const HWND hwnd = HandleOf(owner);
    if (!hwnd) return false;
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd;
    nid.uID = kTrayIconId;
    return ::Shell_NotifyIconW(NIM_DELETE, &nid) != FALSE;
}

}  // namespace hemu::win32
