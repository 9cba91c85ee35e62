// The colour box's window procedure: painting, focus mark, click.
#include "platform/win32/win32_colour_box.h"

#include "platform/win32/gdi.h"
#include "platform/win32/handles.h"

namespace hemu::win32 {
namespace {

constexpr int kPressedSlot = sizeof(LONG_PTR);

}  // namespace

LRESULT CALLBACK ColourBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            HDC dc = ::BeginPaint(hwnd, &ps);
            if (!dc) return 0;
            RECT r{};
            ::GetClientRect(hwnd, &r);
            UniqueBrush fill(
                ::CreateSolidBrush(static_cast<COLORREF>(::GetWindowLongPtrW(hwnd, kColourBoxColourSlot))));
            ::FillRect(dc, &r, fill.Get());
            // The keyboard may rest here (the box is in the Tab order).
            if (::GetFocus() == hwnd) {
                ::InflateRect(&r, -1, -1);
                ::DrawFocusRect(dc, &r);
            }
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
            if (::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) ::SetFocus(hwnd);
            ::SetCapture(hwnd);
            ::SetWindowLongPtrW(hwnd, kPressedSlot, 1);
            return 0;
        case WM_LBUTTONUP: {
            const bool pressed = ::GetWindowLongPtrW(hwnd, kPressedSlot) != 0;
            ::SetWindowLongPtrW(hwnd, kPressedSlot, 0);
            if (::GetCapture() == hwnd) ::ReleaseCapture();
            RECT r{};
            ::GetClientRect(hwnd, &r);
            const POINT p{ClientX(lp), ClientY(lp)};
            // The parent's handler may destroy this box: nothing after it.
            if (pressed && ::PtInRect(&r, p))
                ::SendMessageW(::GetParent(hwnd), WM_COMMAND,
                               MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(hwnd)), STN_CLICKED),
                               reinterpret_cast<LPARAM>(hwnd));
            return 0;
        }
        case WM_CAPTURECHANGED:
            ::SetWindowLongPtrW(hwnd, kPressedSlot, 0);
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace hemu::win32
