#include "strip/layout.h"

#include "common/draw_elements.h"
#include "common/program_name.h"

namespace hemu {

using draw::Line;
using draw::Rect;
using draw::Text;
using platform::Element;
using platform::ElementKind;
using platform::Rgb;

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

    Element grip = Rect("grip", ElementKind::Image, 1260, 15, 105, 225);
    grip.toolTip = "Menu";

    // Front to back. Colours marked "start-up" in the design are set by the
    // colour rules before the strip is first shown; black stands in for them.
    d.elements = {
        Line("topEdge", 0, 0, 1380, 0, black),
        Rect("receiveBox", kOutline, kRateBoxLeftTw, 120, 270, 120),
        Rect("sendBox", kOutline, kRateBoxLeftTw, 15, 270, 120),
        Line("receiveAverage", kRateBoxLeftTw, 120, kRateBoxLeftTw, 240, white),
        Line("sendAverage", kRateBoxLeftTw, 0, kRateBoxLeftTw, 120, white),
        Rect("cpuBox", kOutline, kCpuBoxLeftTw, 120, 270, 120),
        Rect("memoryBox", kOutline, kCpuBoxLeftTw, 15, 270, 120),
        Line("cpuAverage", kCpuBoxLeftTw, 120, kCpuBoxLeftTw, 240, white),
        Text("sendText", 600, 0, 390, 135, "0000", black),
        Text("memoryText", 0, 0, 375, 135, "100%", black),
        grip,
        Line("leftEdge", 0, 240, 0, 0, black),
        Line("rightEdge", 1365, 0, 1365, 240, black, 2),
        Rect("receiveBar", kFilled, 1005, 120, 75, 135),
        Rect("sendBar", kFilled, 1005, 0, 75, 135),
        Text("receiveText", 600, 105, 390, 135, "0000", black),
        Rect("sendPrevious", kFilled, 1005, 0, 225, 135),
        Rect("receivePrevious", kFilled, 1005, 120, 255, 135),
        Line("bottomEdge", 0, 240, 1380, 240, black),
        Rect("memoryBar", kFilled, 360, 0, 30, 135),
        Rect("cpuBar", kFilled, 360, 120, 120, 135),
        Rect("cpuPrevious", kFilled, 360, 120, 135, 135),
        Text("cpuText", 0, 105, 375, 135, "100%", black),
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

// Without a positive recorded scale the geometry counts as twips. For a width of 1380 and a new
// scale of 87, kx is about 15.86, so a left of 345 becomes 21.75. Repeating the same scale gives a
// kx of 1 and changes nothing. Both scales are divisors and must be above zero.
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
