#pragma once
// A dialog's clickable colour box: a child filled with the colour kept in
// its first window slot, that tells its parent of a click (press and
// release inside) with STN_CLICKED, as a clickable static does.
#include "platform/win32/win32.h"

namespace hemu::win32 {

// The COLORREF the box shows; set it and invalidate the box to repaint.
constexpr int kColourBoxColourSlot = 0;
// Window bytes the class needs: the colour and whether a press is down.
constexpr int kColourBoxExtraBytes = 2 * sizeof(LONG_PTR);

LRESULT CALLBACK ColourBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace hemu::win32
