#pragma once
// Turns a window description into pixel drawing operations, so that every
// backend draws the strip identically.
#include <string>
#include <vector>

#include "platform/ui.h"

namespace hemu {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

enum class DrawKind { Fill, Outline, Text, Line };

struct DrawOp {
    DrawKind kind = DrawKind::Fill;
    // Fill, Outline; for Text, where the reading is drawn, right-aligned:
    // its box up to the first bar box's frame it would run into.
    PixelRect rect;
    int fitWidth = 0;  // Text: its whole box's width, which the font is chosen to fit
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, penWidth = 1;  // Line (not axis-aligned)
    platform::Colour colour = 0;
    const platform::Element* element = nullptr;
};

struct PixelScale {
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
};

// Client size of the window in pixels.
int PixelWidth(const platform::WindowDesc& d, PixelScale s);
int PixelHeight(const platform::WindowDesc& d, PixelScale s);

// Back to front, ready to paint over the background in order.
std::vector<DrawOp> BuildDrawList(const platform::WindowDesc& d, PixelScale s);

// The draw list of the design's 96-dpi pixels (15 twips each), enlarged
// `factor` times as a whole: each edge lands on the nearest pixel, so that
// what meets at 96 dpi still meets, a one-pixel edge grows with everything
// else and covers what it covered. Building the list at the real scale
// instead would keep pen widths at one pixel, and the bars that the edges
// hide at 96 dpi would show past them.
std::vector<DrawOp> BuildScaledDrawList(const platform::WindowDesc& d, double factorX, double factorY);

// The front-most visible image element under a client pixel, or nullptr.
const platform::Element* HitTestImage(const platform::WindowDesc& d, PixelScale s, int px, int py);

// A normal window's list and hit test: one drawing unit is one pixel.
std::vector<DrawOp> BuildPixelDrawList(const platform::WindowDesc& d);
const platform::Element* HitTestPixelImage(const platform::WindowDesc& d, int px, int py);

// Twips per pixel from a logical DPI (96 dpi gives 15).
double TwipsPerPixel(double dpi);

}  // namespace hemu
