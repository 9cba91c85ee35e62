// A normal window's frame, picture, size and pointer.
#include "platform/win32/win32_framed_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/pixels.h"
#include "platform/win32/gdi.h"
#include "platform/win32/guard.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_paint.h"
#include "platform/win32/win32_toolkit.h"

namespace hemu::win32 {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = WS_EX_APPWINDOW;

}  // namespace

Win32FramedWindow::Win32FramedWindow(Win32Toolkit& toolkit, platform::WindowDesc& desc,
                                     platform::WindowEvents& events)
    : Win32Window(toolkit, desc, events) {
    const SIZE outer = OuterSize(desc_.widthTw, desc_.heightTw);
    // Where the system puts a new window, cascaded.
    Create(kExStyle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy, nullptr);
}

Win32FramedWindow::~Win32FramedWindow() { DestroyFromDestructor(); }

SIZE Win32FramedWindow::OuterSize(double widthTw, double heightTw) const {
    const PixelScale s = toolkit_.Scale();
    RECT r{0, 0, static_cast<LONG>(std::lround(widthTw / s.twipsPerPixelX)),
           static_cast<LONG>(std::lround(heightTw / s.twipsPerPixelY))};
    ::AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    return {r.right - r.left, r.bottom - r.top};
}

void Win32FramedWindow::Refresh() {
    if (!hwnd_) return;
    ::SetWindowTextW(hwnd_, Widen(desc_.caption).c_str());
    ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32FramedWindow::Show() {
    if (!hwnd_) return;
    ReportSize();
    if (!hwnd_) return;
    ::ShowWindow(hwnd_, ::IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
}

void Win32FramedWindow::ReportSize() {
    RECT client{};
    if (!hwnd_ || !::GetClientRect(hwnd_, &client)) return;
    // A minimised window has no client area to lay out.
    if (client.right <= 0 || client.bottom <= 0) return;
    const platform::ClientSize now{client.right, client.bottom, static_cast<double>(toolkit_.DpiY())};
    if (now.widthPx == reported_.widthPx && now.heightPx == reported_.heightPx && now.dpi == reported_.dpi) return;
    reported_ = now;
    CallIntoCore([&] { events_.OnResized(now); });
}

LRESULT Win32FramedWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;  // the paint covers every pixel
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SIZE: {
            const auto alive = alive_;
            ReportSize();
            if (*alive && hwnd_) ::InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        }
        case WM_GETMINMAXINFO: {
            const SIZE least = OuterSize(desc_.minWidthTw, desc_.minHeightTw);
            auto* info = reinterpret_cast<MINMAXINFO*>(lp);
            info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, least.cx);
            info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, least.cy);
            return 0;
        }
        case WM_MOUSEMOVE:
            PointerMoved(lp);
            return 0;
        case WM_MOUSELEAVE:
            trackingLeave_ = false;
            if (desc_.reportsPointer) CallIntoCore([&] { events_.OnPointerLeft(); });
            return 0;
        case WM_LBUTTONDOWN:
            Press(lp, platform::MouseButton::Left);
            return 0;
        case WM_RBUTTONDOWN:
            Press(lp, platform::MouseButton::Right);
            return 0;
        case WM_MBUTTONDOWN:
            Press(lp, platform::MouseButton::Middle);
            return 0;
        default:
            break;
    }
    return Win32Window::OnMessage(msg, wp, lp);
}

void Win32FramedWindow::PointerMoved(LPARAM lp) {
    if (!desc_.reportsPointer) return;
    if (!trackingLeave_) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd_, 0};
        trackingLeave_ = ::TrackMouseEvent(&t) != FALSE;
    }
    const int x = ClientX(lp), y = ClientY(lp);
    CallIntoCore([&] { events_.OnPointerMoved(x, y); });
}

void Win32FramedWindow::Press(LPARAM lp, platform::MouseButton button) {
    const platform::Element* e = HitTestPixelImage(desc_, ClientX(lp), ClientY(lp));
    if (!e) return;
    const std::string name = e->name;  // the handler may redraw the description
    CallIntoCore([&] { events_.OnMouseDown(name, button); });
}

void Win32FramedWindow::Paint() {
    PaintBuffered(hwnd_, [&](HDC dc, int width, int height) {
        CallIntoCore([&] {
            ChooseFont();
            DrawPicture(dc, width, height, desc_.background, BuildPixelDrawList(desc_), font_.Get(),
                        TextOverflow::Shown);
        });
    });
}

void Win32FramedWindow::ChooseFont() {
    const int dpi = toolkit_.DpiY();
    if (font_ && fontDpi_ == dpi) return;
    ScreenDc screen;
    const std::wstring wanted = Widen(desc_.font.face);
    const std::wstring face = !wanted.empty() && FaceInstalled(screen.Get(), wanted) ? wanted
                              : FaceInstalled(screen.Get(), L"Tahoma")                ? std::wstring(L"Tahoma")
                                                                                       : std::wstring();
    font_.Reset(MakeFont(face, -static_cast<int>(std::lround(desc_.font.points * dpi / 72.0)), desc_.font.bold));
    fontDpi_ = dpi;
}

}  // namespace hemu::win32
