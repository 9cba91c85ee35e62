// The colour box's window procedure: painting, focus mark, click.
#include "platform/win32/win32_colour_box.h"

#include "platform/win32/gdi.h"
#include "platform/win32/handles.h"

namespace hemu::win32 {
namespace {

constexpr int kPressedSlot = sizeof(LONG_PTR);

// What a click is to the dialog: STN_CLICKED, as a clickable static sends.
// The parent's handler may destroy the box: nothing may follow this call.
void TellClicked(HWND hwnd) {
    ::SendMessageW(::GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(hwnd)), STN_CLICKED),
                   reinterpret_cast<LPARAM>(hwnd));
}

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
            if (::GetFocus() == hwnd) DrawFocusMark(dc, r, FocusMarkWidth());
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETDLGCODE: {
            // Enter opens the colour dialog here, as Space does, rather than
            // pressing the dialog's default button.
            const auto* m = reinterpret_cast<const MSG*>(lp);
            if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) return DLGC_WANTMESSAGE;
            return 0;
        }
        case WM_KEYDOWN:
            // Once per press, not again while the key repeats.
            if ((wp == VK_RETURN || wp == VK_SPACE) && (lp & 0x40000000) == 0) TellClicked(hwnd);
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
            if (pressed && ::PtInRect(&r, p)) TellClicked(hwnd);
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
