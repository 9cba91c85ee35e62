#pragma once
// The makers of the elements a window is drawn from, in whatever units its
// description uses (the strip's twips and scale units, the history window's
// pixels). Every element that a maker does not name keeps the value a plain
// Element has, so two pictures made from the same calls are the same.
#include <string>
#include <utility>

#include "platform/ui.h"

namespace hemu::draw {

inline platform::Element Line(std::string name, double x1, double y1, double x2, double y2, platform::Colour colour,
                              int widthPx = 1) {
    platform::Element e;
    e.name = std::move(name);
    e.kind = platform::ElementKind::Line;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.colour = colour;
    e.lineWidthPx = widthPx;
    return e;
}

// A filled or outlined rectangle, or an image's area.
inline platform::Element Rect(std::string name, platform::ElementKind kind, double left, double top, double width,
                              double height, platform::Colour colour = 0) {
    platform::Element e;
    e.name = std::move(name);
    e.kind = kind;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.colour = colour;
    return e;
}

inline platform::Element Text(std::string name, double left, double top, double width, double height,
                              std::string text, platform::Colour colour,
                              platform::TextAlign align = platform::TextAlign::Right) {
    platform::Element e = Rect(std::move(name), platform::ElementKind::Text, left, top, width, height, colour);
    e.text = std::move(text);
    e.align = align;
    return e;
}

}  // namespace hemu::draw
