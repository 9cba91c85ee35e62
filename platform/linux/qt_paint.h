#pragma once
// The strip's picture as QPainter draws it, for every surface it is shown
// on (the X11 widget, the Wayland layer surface), and what one paint would
// draw, to tell a repeat that needs no paint.
#include <QFont>
#include <QSize>
#include <string>
#include <vector>

#include "common/pixels.h"
#include "platform/ui.h"

class QPainter;

namespace hemu::qt {

// Fills `size` with the background and draws the description over it.
void PaintDescription(QPainter& p, const platform::WindowDesc& desc, PixelScale scale, const QFont& font,
                      QSize size);

// What one paint draws, down to the texts.
struct StripPicture {
    struct Op {
        DrawOp op;
        std::string text;
    };
    std::vector<Op> ops;
    platform::Colour background = 0;
    QSize size;
    bool operator==(const StripPicture& other) const;
};

StripPicture PictureOf(const platform::WindowDesc& desc, PixelScale scale, QSize size);

}  // namespace hemu::qt
