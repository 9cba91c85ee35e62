// Timers and the procedure of the window that carries them.
#include "platform/win32/win32_timer.h"

#include <utility>

#include "platform/win32/guard.h"
#include "platform/win32/win32_toolkit.h"

namespace hemu::win32 {

Win32Timer::Win32Timer(Win32Toolkit& toolkit, UINT_PTR id, std::function<void()> onTick)
    : toolkit_(toolkit), id_(id), onTick_(std::move(onTick)) {}

Win32Timer::~Win32Timer() {
    if (interval_ > 0) ::KillTimer(toolkit_.TimerWindow(), id_);
    toolkit_.ForgetTimer(id_);
}

void Win32Timer::SetInterval(std::int32_t ms) {
    interval_ = ms;
    // SetTimer on a running id restarts the count, as a new interval should.
    if (ms > 0)
        ::SetTimer(toolkit_.TimerWindow(), id_, static_cast<UINT>(ms), nullptr);
    else
        ::KillTimer(toolkit_.TimerWindow(), id_);
}

void Win32Timer::Tick() {
    // The handler may destroy this timer; it runs from a copy.
    auto handler = onTick_;
    if (handler) CallIntoCore(handler);
}

LRESULT CALLBACK Win32Toolkit::TimerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* tk = static_cast<Win32Toolkit*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tk));
    }
    auto* tk = reinterpret_cast<Win32Toolkit*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_TIMER && tk) {
        const auto it = tk->timers_.find(static_cast<UINT_PTR>(wp));
        if (it != tk->timers_.end()) it->second->Tick();
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace hemu::win32
