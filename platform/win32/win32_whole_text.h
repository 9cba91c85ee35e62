#pragma once
// A read-only edit control for a text, such as a file's path, that may be
// longer than its field. While the keyboard is elsewhere it shows the text
// shortened in the middle, the way Windows shortens paths, with the whole
// text as its tool tip; once the user clicks or tabs into it, it holds the
// whole text, so what is selected and copied is never the shortened form.
#include <string>

#include "platform/win32/win32.h"

namespace hemu::win32 {

// From now on the edit control shortens its text as above. The state goes
// with the control.
void MakeWholeTextField(HWND edit);
// The whole text; the shown text follows. Only for a field made above.
void SetWholeText(HWND edit, const std::wstring& text);

}  // namespace hemu::win32
