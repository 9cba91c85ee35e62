#include "strip/layout.h"

#include "common/program_name.h"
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
    d.name = "strip";
    d.caption = kProgramName;
    d.leftTw = 300;
    d.topTw = 300;
    d.widthTw = kStripWidthTw;
    d.heightTw = 255;
    d.background = Rgb(0, 0, 255);
    d.borderless = true;
    d.showInTaskbar = false;
    d.font = {"Small Fonts", 6.75, true};

    Element grip = Box("grip", ElementKind::Image, 1260, 15, 105, 225);
    grip.toolTip = "Menu";

    // Front to back. Colours marked "start-up" in the design are set by the
    // colour rules before the strip is first shown; black stands in for them.
    d.elements = {
        Line("topEdge", 0, 0, 1380, 0, black),
        Box("receiveBox", kOutline, kRateBoxLeftTw, 120, 270, 120),
        Box("sendBox", kOutline, kRateBoxLeftTw, 15, 270, 120),
        Line("receiveAverage", kRateBoxLeftTw, 120, kRateBoxLeftTw, 240, white),
        Line("sendAverage", kRateBoxLeftTw, 0, kRateBoxLeftTw, 120, white),
        Box("cpuBox", kOutline, kCpuBoxLeftTw, 120, 270, 120),
        Box("memoryBox", kOutline, kCpuBoxLeftTw, 15, 270, 120),
        Line("cpuAverage", kCpuBoxLeftTw, 120, kCpuBoxLeftTw, 240, white),
        Text("sendText", 600, 0, 390, 135, "0000"),
        Text("memoryText", 0, 0, 375, 135, "100%"),
        grip,
        Line("leftEdge", 0, 240, 0, 0, black),
        Line("rightEdge", 1365, 0, 1365, 240, black, 2),
        Box("receiveBar", kFilled, 1005, 120, 75, 135),
        Box("sendBar", kFilled, 1005, 0, 75, 135),
        Text("receiveText", 600, 105, 390, 135, "0000"),
        Box("sendPrevious", kFilled, 1005, 0, 225, 135),
        Box("receivePrevious", kFilled, 1005, 120, 255, 135),
        Line("bottomEdge", 0, 240, 1380, 240, black),
        Box("memoryBar", kFilled, 360, 0, 30, 135),
        Box("cpuBar", kFilled, 360, 120, 120, 135),
        Box("cpuPrevious", kFilled, 360, 120, 135, 135),
        Text("cpuText", 0, 105, 375, 135, "100%"),
    };
    // The bars stand a pixel taller than their boxes and in front of the
    // bottom edge; within their boxes they stay inside the strip's edges
    // at every scale.
    for (auto& e : d.elements) {
        for (const char* part : {"memory", "cpu", "send", "receive"}) {
            const std::string p(part);
            if (e.name == p + "Bar" || e.name == p + "Previous") e.clipTo = p + "Box";
        }
    }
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

}  // namespace hemu
