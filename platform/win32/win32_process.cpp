#include "platform/win32/win32_process.h"

#include <utility>

namespace hemu::win32 {

bool Win32Process::AcquireSingleInstance() {
    if (mutex_) return true;
    ::SetLastError(ERROR_SUCCESS);
    UniqueHandle m(::CreateMutexW(nullptr, FALSE, kMutexName));
    const DWORD err = ::GetLastError();
    // The name exists: another copy made it. Access denied means it exists
    // under an account or integrity level we cannot open, which is still
    // another copy.
    if (err == ERROR_ALREADY_EXISTS || (!m && err == ERROR_ACCESS_DENIED)) return false;
    // Any other failure leaves no way to tell; running unguarded beats not
    // running at all.
    mutex_ = std::move(m);
    return true;
}

}  // namespace hemu::win32

namespace hemu::win32 {

// A posted message never waits for the holder, so there is nothing to tell.
bool Win32Process::AskRunningCopyToShow() {
    const UINT message = ::RegisterWindowMessageW(kShowRequestName);
    if (message == 0) return true;
    if (HWND holder = ::FindWindowW(kListenerClass, nullptr)) ::PostMessageW(holder, message, 0, 0);
    return true;
}

void Win32Process::SetShowRequestHandler(std::function<void()> handler) {
    onShowRequest_ = std::move(handler);
    if (listener_) return;
    showRequest_ = ::RegisterWindowMessageW(kShowRequestName);
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = kListenerClass;
    // A class left registered from an earlier call is as good.
    ::RegisterClassExW(&wc);
    // Never shown: a top-level window without WS_VISIBLE that only receives
    // posted messages (a message-only window could not be found by class).
    listener_ = UniqueHwnd(::CreateWindowExW(WS_EX_TOOLWINDOW, kListenerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                             nullptr, instance, nullptr));
}

bool Win32Process::TakeShowRequest(const MSG& msg) {
    if (showRequest_ == 0 || msg.message != showRequest_ || msg.hwnd != listener_.Get()) return false;
    if (onShowRequest_) onShowRequest_();
    return true;
}

}  // namespace hemu::win32
