#pragma once
// The makers of the elements a window is drawn from, in whatever units its
// description uses (the strip's twips and scale units, the history window's
// pixels). Every element that a maker does not name keeps the value a plain
// Element has, so two pictures made from the same calls are the same.
// Out of line and with C strings: most calls pass literals, and so each one
// stays a handful of instructions in a program whose size is held down.
#include "platform/ui.h"

namespace hemu::draw {

platform::Element Line(const char* name, double x1, double y1, double x2, double y2, platform::Colour colour,
                       int widthPx = 1);

// A filled or outlined rectangle, or an image's area.
platform::Element Rect(const char* name, platform::ElementKind kind, double left, double top, double width,
                       double height, platform::Colour colour = 0);

platform::Element Text(const char* name, double left, double top, double width, double height, const char* text,
                       platform::Colour colour, platform::TextAlign align = platform::TextAlign::Right);

}  // namespace hemu::draw
