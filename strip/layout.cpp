#include "strip/layout.h"

namespace hemu {
namespace {

using platform::Element;
using platform::ElementKind;
using platform::Rgb;

Element Line(const char* name, double x1, double y1, double x2, double y2, platform::Colour c,
             int widthPx = 1) {
    Element e;
    e.name = name;
    e.kind = ElementKind::Line;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.colour = c;
    e.lineWidthPx = widthPx;
    return e;
}

Element Box(const char* name, ElementKind kind, double l, double t, double w, double h) {
    Element e;
    e.name = name;
    e.kind = kind;
    e.left = l;
    e.top = t;
    e.width = w;
    e.height = h;
    return e;
}

Element Text(const char* name, double l, double t, double w, double h, const char* text) {
    Element e = Box(name, ElementKind::Text, l, t, w, h);
    e.text = text;
    e.colour = Rgb(0, 0, 0);
    return e;
}

}  // namespace

platform::WindowDesc MakeStripDesc() {
    constexpr auto kOutline = ElementKind::OutlineRect;
    constexpr auto kFilled = ElementKind::FilledRect;
    const auto white = Rgb(255, 255, 255);
    const auto black = Rgb(0, 0, 0);

    platform::WindowDesc d;
    d.name = "Form1";
    d.caption = "Hemu";
    d.leftTw = 300;
    d.topTw = 300;
    d.widthTw = 1380;
    d.heightTw = 255;
    d.background = Rgb(0, 0, 255);
    d.borderless = true;
    d.showInTaskbar = false;
    d.font = {"Small Fonts", 6.75, true};

    Element image = Box("Image1", ElementKind::Image, 1260, 15, 105, 225);
    image.toolTip = "Menu";

    // Front to back. Colours marked "start-up" in the design are set by the
    // colour rules before the strip is first shown; black stands in for them.
    d.elements = {
        Line("Line5", 0, 0, 1380, 0, black),
        Box("Shape4", kOutline, 990, 120, 270, 120),
        Box("Shape3", kOutline, 990, 15, 270, 120),
        Line("Line2", 990, 120, 990, 240, white),
        Line("Line1", 990, 0, 990, 120, white),
        Box("Shape8", kOutline, 345, 120, 270, 120),
        Box("Shape7", kOutline, 345, 15, 270, 120),
        Line("Line7", 345, 120, 345, 240, white),
        Text("Label1", 600, 0, 390, 135, "0000"),
        Text("Label3", 0, 0, 375, 135, "100%"),
        image,
        Line("Line6", 0, 240, 0, 0, black),
        Line("Line4", 1365, 0, 1365, 240, black, 2),
        Box("Shape2", kFilled, 1005, 120, 75, 135),
        Box("Shape1", kFilled, 1005, 0, 75, 135),
        Text("Label2", 600, 105, 390, 135, "0000"),
        Box("Shape5", kFilled, 1005, 0, 225, 135),
        Box("Shape6", kFilled, 1005, 120, 255, 135),
        Line("Line3", 0, 240, 1380, 240, black),
        Box("Shape9", kFilled, 360, 0, 30, 135),
        Box("Shape10", kFilled, 360, 120, 120, 135),
        Box("Shape11", kFilled, 360, 120, 135, 135),
        Text("Label4", 0, 105, 375, 135, "100%"),
    };
    return d;
}

void ApplyScale(platform::WindowDesc& desc, double scaleWidth, double scaleHeight) {
    const double kx = (desc.scaleWidth > 0 ? desc.scaleWidth : desc.widthTw) / scaleWidth;
    const double ky = (desc.scaleHeight > 0 ? desc.scaleHeight : desc.heightTw) / scaleHeight;
    // kx, ky: old units per new unit.
    for (auto& e : desc.elements) {
        e.left /= kx;
        e.width /= kx;
        e.x1 /= kx;
        e.x2 /= kx;
        e.top /= ky;
        e.height /= ky;
        e.y1 /= ky;
        e.y2 /= ky;
    }
    desc.scaleWidth = scaleWidth;
    desc.scaleHeight = scaleHeight;
}

platform::MenuDesc MakePopupMenuDesc() {
    using platform::MenuKind;
    platform::MenuDesc m;
    m.name = "mnuFILE";
    m.caption = "File(&F)";
    m.entries = {
        {"setting", "Option(&O)", MenuKind::Command, false},
        {"fil3", "-", MenuKind::Separator, false},
        {"network", "Change network interface(&C)", MenuKind::Command, false},
        {"fil2", "-", MenuKind::Separator, false},
        {"WinCha", "Chase a active window(&W)", MenuKind::Check, true},
        {"TasDis", "Task tray icon(&T)", MenuKind::Check, true},
        {"fil4", "-", MenuKind::Separator, false},
        {"About", "About(&A)", MenuKind::Command, false},
        {"fil", "-", MenuKind::Separator, false},
        {"exit", "End(&X)", MenuKind::Command, false},
    };
    return m;
}

}  // namespace hemu
