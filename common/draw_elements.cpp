#include "common/draw_elements.h"

namespace hemu::draw {

platform::Element Line(const char* name, double x1, double y1, double x2, double y2, platform::Colour colour,
                       int widthPx) {
    platform::Element e;
    e.name = name;
    e.kind = platform::ElementKind::Line;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.colour = colour;
    e.lineWidthPx = widthPx;
    return e;
}

platform::Element Rect(const char* name, platform::ElementKind kind, double left, double top, double width,
                       double height, platform::Colour colour) {
    platform::Element e;
    e.name = name;
    e.kind = kind;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.colour = colour;
    return e;
}

platform::Element Text(const char* name, double left, double top, double width, double height, const char* text,
                       platform::Colour colour, platform::TextAlign align) {
    platform::Element e = Rect(name, platform::ElementKind::Text, left, top, width, height, colour);
    e.text = text;
    e.align = align;
    return e;
}

}  // namespace hemu::draw
