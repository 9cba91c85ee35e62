#pragma once
// A focus mark for the dialog controls that show none of their own: a
// scroll bar as small as the dialogs' up/down controls has no room for the
// thumb that would blink while it has the keyboard.
#include "platform/win32/win32.h"

namespace hemu::win32 {

// From now on the control carries the dotted ring of DrawFocusMark while it
// has the keyboard. The hook goes with the control.
void AddFocusMark(HWND control);

}  // namespace hemu::win32
