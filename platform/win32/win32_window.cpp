// The part of a toolkit window that does not depend on its kind: life,
// placement and the window procedure's dispatch.
#include "platform/win32/win32_window.h"

#include <cmath>

#include "platform/win32/guard.h"
#include "platform/win32/win32_popup_menu.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_toolkit.h"

namespace hemu::win32 {

Win32Window::Win32Window(Win32Toolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events)
    : toolkit_(toolkit), desc_(desc), events_(events) {}

// Each kind of window has destroyed the native window in its own
// destructor by now; this only keeps a kind that did not from leaving a
// window whose procedure would find a dead object.
Win32Window::~Win32Window() { DestroyFromDestructor(); }

void Win32Window::Create(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND owner) {
    // The procedure finds this object through the creation parameter; it
    // must arrive as a Win32Window, whatever kind made the call.
    Win32Window* self = this;
    ::CreateWindowExW(exStyle, Win32Toolkit::kWindowClass, Widen(desc_.caption).c_str(), style, x, y, width, height,
                      owner, nullptr, toolkit_.Instance(), self);
}

void Win32Window::DestroyFromDestructor() {
    *alive_ = false;
    Destroy();
}

void Win32Window::Hide() {
    if (hwnd_) ::ShowWindow(hwnd_, SW_HIDE);
}

bool Win32Window::IsVisible() const { return hwnd_ && ::IsWindowVisible(hwnd_); }

void Win32Window::Move(double leftTw, double topTw) {
    desc_.leftTw = leftTw;
    desc_.topTw = topTw;
    if (!hwnd_) return;
    const PixelScale s = toolkit_.Scale();
    ::SetWindowPos(hwnd_, nullptr, static_cast<int>(std::lround(leftTw / s.twipsPerPixelX)),
                   static_cast<int>(std::lround(topTw / s.twipsPerPixelY)), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::MakeTopmost() {
    if (hwnd_) ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Win32Window::Destroy() {
    // WM_NCDESTROY clears hwnd_.
    if (hwnd_) ::DestroyWindow(hwnd_);
}

void Win32Window::BringToFront() {
    if (!hwnd_) return;
    if (::IsIconic(hwnd_)) ::ShowWindow(hwnd_, SW_RESTORE);
    ::SetForegroundWindow(hwnd_);
    ::BringWindowToTop(hwnd_);
}

void Win32Window::ReportPosition() {
    RECT r{};
    if (!hwnd_ || !::GetWindowRect(hwnd_, &r)) return;
    // Kept as set by Move while it names the same pixel: a position in
    // twips between two pixels is the core's own value.
    const PixelScale s = toolkit_.Scale();
    double left = desc_.leftTw;
    double top = desc_.topTw;
    if (std::lround(left / s.twipsPerPixelX) != r.left) left = r.left * s.twipsPerPixelX;
    if (std::lround(top / s.twipsPerPixelY) != r.top) top = r.top * s.twipsPerPixelY;
    if (left == desc_.leftTw && top == desc_.topTw) return;
    CallIntoCore([&] { events_.OnMoved(left, top); });
}

void Win32Window::StorePosition() {
    RECT r{};
    if (!hwnd_ || !::GetWindowRect(hwnd_, &r)) return;
    const PixelScale s = toolkit_.Scale();
    desc_.leftTw = r.left * s.twipsPerPixelX;
    desc_.topTw = r.top * s.twipsPerPixelY;
}

void Win32Window::CentreOnScreen() {
    RECT r{};
    if (!::GetWindowRect(hwnd_, &r)) return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The monitor the user works on when the description names one, else
    // the primary screen.
    RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (desc_.centreWidthTw > 0 && desc_.centreHeightTw > 0) {
        const PixelScale s = toolkit_.Scale();
        area.left = static_cast<LONG>(std::lround(desc_.centreLeftTw / s.twipsPerPixelX));
        area.top = static_cast<LONG>(std::lround(desc_.centreTopTw / s.twipsPerPixelY));
        area.right = area.left + static_cast<LONG>(std::lround(desc_.centreWidthTw / s.twipsPerPixelX));
        area.bottom = area.top + static_cast<LONG>(std::lround(desc_.centreHeightTw / s.twipsPerPixelY));
    }
    const int x = static_cast<int>(area.left) + (static_cast<int>(area.right - area.left) - w) / 2;
    const int y = static_cast<int>(area.top) + (static_cast<int>(area.bottom - area.top) - h) / 2;
    ::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    StorePosition();
}

LRESULT CALLBACK Win32Window::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // Counted here so that a creation that fails half way, which still
        // ends in WM_NCDESTROY, keeps the count even.
        self->toolkit_.WindowCreated();
    }
    auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->NativeWindowGone();
        self->hwnd_ = nullptr;
        self->toolkit_.WindowDestroyed();
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
    return self->OnMessage(msg, wp, lp);
}

LRESULT Win32Window::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_MOVE:
            // Also a move the window manager made, which the core hears of.
            ReportPosition();
            break;
        case WM_MEASUREITEM:
            if (const Win32PopupMenu* menu = toolkit_.OpenMenu();
                menu && wp == 0 && menu->Measure(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp)))
                return TRUE;
            break;
        case WM_DRAWITEM:
            if (const Win32PopupMenu* menu = toolkit_.OpenMenu();
                menu && wp == 0 && menu->Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)))
                return TRUE;
            break;
        case WM_MENUCHAR:
            if (const Win32PopupMenu* menu = toolkit_.OpenMenu())
                if (const auto chosen = menu->MenuChar(wp, lp)) return *chosen;
            break;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            // Does not return when the session ends.
            if (wp) toolkit_.EndSession();
            return 0;
        case WM_CLOSE: {
            // Also a close request from another program, for the strip.
            bool cancel = false;
            const auto alive = alive_;
            CallIntoCore([&] { cancel = events_.OnQueryUnload(platform::CloseReason::User); });
            if (!cancel && *alive) Destroy();
            return 0;
        }
        default:
            break;
    }
    return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace hemu::win32
