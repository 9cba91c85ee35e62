// The focus ring over a control, drawn after the control's own painting.
#include "platform/win32/win32_focus_mark.h"

#include <commctrl.h>

#include "platform/win32/gdi.h"
#include "platform/win32/handles.h"

namespace hemu::win32 {
namespace {

constexpr UINT_PTR kFocusMarkId = 1;

// Messages after which the control may have painted over the ring: a scroll
// bar draws its arrows straight away on a press, a key or its repeat timer,
// not only on WM_PAINT.
bool MayHavePainted(UINT msg) {
    switch (msg) {
        case WM_PAINT:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_TIMER:
        case WM_ENABLE:
        case SBM_SETPOS:
        case SBM_SETRANGE:
        case SBM_SETSCROLLINFO:
            return true;
        default:
            return false;
    }
}

LRESULT CALLBACK FocusMarkProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
    if (msg == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, &FocusMarkProc, id);
        return ::DefSubclassProc(hwnd, msg, wp, lp);
    }
    const LRESULT result = ::DefSubclassProc(hwnd, msg, wp, lp);
    if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) {
        // The whole control again: with the ring, or without it.
        ::InvalidateRect(hwnd, nullptr, TRUE);
    } else if (MayHavePainted(msg) && ::GetFocus() == hwnd) {
        WindowDc dc(hwnd);
        RECT r{};
        if (dc && ::GetClientRect(hwnd, &r)) DrawFocusMark(dc.Get(), r, FocusMarkWidth());
    }
    return result;
}

}  // namespace

void AddFocusMark(HWND control) {
    if (control) ::SetWindowSubclass(control, &FocusMarkProc, kFocusMarkId, 0);
}

}  // namespace hemu::win32
