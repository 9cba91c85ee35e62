#pragma once
// The picture of a window described by elements, as the strip and the
// normal windows draw it: off screen, then copied in one go.
#include "platform/win32/win32.h"

#include <functional>
#include <vector>

#include "common/pixels.h"
#include "platform/ui.h"

namespace hemu::win32 {

// Whether a text may run past its box: a graph's labels may, the strip's
// readings stop at their frames.
enum class TextOverflow { Clipped, Shown };

// WM_PAINT: `draw` paints the whole client area (width by height pixels)
// into a bitmap, which is then copied to the window, so a repaint or a
// resize never shows the background between the parts. Without memory for
// the bitmap it paints the window itself.
void PaintBuffered(HWND hwnd, const std::function<void(HDC dc, int width, int height)>& draw);

// The background over the whole area, then the list back to front; texts
// in `font`, transparent over what lies beneath them.
void DrawPicture(HDC dc, int width, int height, platform::Colour background, const std::vector<DrawOp>& ops,
                 HFONT font, TextOverflow overflow);

}  // namespace hemu::win32
