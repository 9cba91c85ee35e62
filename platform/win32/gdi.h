#pragma once
// GDI helpers that both kinds of window and the colour box share: colours
// as the core gives them, message coordinates, and making fonts by face.
#include "platform/win32/win32.h"

#include <string>

#include "common/pixels.h"
#include "platform/ui.h"

namespace hemu::win32 {

// A system colour (high bit set, the colour index in the low byte) is
// looked up at each call, so it follows the user's scheme.
COLORREF ToColorRef(platform::Colour c);

inline RECT ToRect(const PixelRect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

// Client coordinates of a mouse message; signed, since a captured pointer
// may be left of or above the window.
inline int ClientX(LPARAM lp) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lp))); }
inline int ClientY(LPARAM lp) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lp))); }

// The keyboard focus on a control that draws no mark of its own: a dotted
// ring of black and white dots, `width` pixels wide, just inside `r`, that
// shows on any colour beneath it.
void DrawFocusMark(HDC dc, const RECT& r, int width);
// The width of that ring at the screen's resolution: 1 pixel at 96 dpi.
int FocusMarkWidth();

// DrawText's horizontal flag for an element's alignment.
UINT TextFormat(platform::TextAlign align);

bool FaceInstalled(HDC dc, const std::wstring& face);
// A swiss face of the given LOGFONT height; an empty face leaves the pick
// to the font mapper.
HFONT MakeFont(const std::wstring& face, int height, bool bold);

}  // namespace hemu::win32
