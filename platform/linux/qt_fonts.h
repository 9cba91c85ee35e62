#pragma once
// The faces and sizes text is drawn in: the strip's, a dialog's and its
// controls'. The designs name Windows faces this system seldom has, so each
// picks a stand-in and, where a stand-in is wider, the size at which the
// design's texts still fit their boxes.
#include <QFont>
#include <QRect>
#include <QSize>

#include "common/pixels.h"
#include "platform/ui.h"

class QWidget;

namespace hemu::qt {

// The description's face where the system has it. "Small Fonts" is a
// Windows bitmap face that Linux systems rarely carry; the stand-in is a bold
// sans with Arial's metrics ("100%" takes 23 of the 25 pixels of its box at
// 96 dpi), which is also the face Windows programs get under Wine, so both
// programs look alike. Drawn without smoothing, like the bitmap face: at 9
// pixels the hinted outlines stay crisp and every text pixel has the text's
// exact colour. The size is the description's point size on this screen,
// made smaller only if a design text would not fit its box.
QFont PickFont(const platform::WindowDesc& d, PixelScale scale);

// A dialog's window font: the description's face, or a stand-in for it.
QFont DialogFont(const platform::WindowDesc& d);

// A control's own font on top of the window's. A face with no stand-in
// keeps the window's family; Qt then draws each character from a font that
// has it, so Japanese text still shows wherever a Japanese font is installed.
QFont ControlFont(const QFont& windowFont, const platform::Font& own);

// Whether a control's caption shows whole in a box of `box` pixels: a
// label's lines as it wraps them, an option's or a frame's single line.
bool CaptionFits(QWidget& w, const QFont& font, const platform::Control& c, QSize box);

// Where a control draws, in its own pixels: a label's or an option's text
// (with its check circle), a frame's caption, and any other control's whole
// box. Empty for a caption-less label or frame.
QRect DrawnArea(QWidget& w, const platform::Control& c);

}  // namespace hemu::qt
