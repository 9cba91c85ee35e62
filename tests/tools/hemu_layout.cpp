// Prints where the program's windows put their controls, in client-area
// pixels at 96 dpi, from the same window descriptions the core builds for
// the backends. The GUI tests click and crop controls by these rectangles
// instead of numbers copied out of the layouts by hand.
//
// One line per window, control and strip element:
//   window NAME WIDTH HEIGHT [dialog] [toolframe]
//   control WINDOW NAME X Y W H     (from the window's client corner)
//   element WINDOW NAME X Y W H     (strip elements with an area)
// The history window is laid out in its own pixels at the size it opens
// with: as "history" at 96 dpi and "history@192" at 192 dpi.
// A control inside a frame is placed by the offsets of the frames around it,
// added in twips and then rounded, as the Windows program does; Qt rounds
// each level on its own, which differs by a pixel at most where a position
// is not a whole number of pixels.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <cstdio>
#include <string>

#include "common/pixels.h"
#include "platform/ui.h"
#include "dialogs/options_dialog.h"
#include "dialogs/interface_chooser.h"
#include "dialogs/about_box.h"
#include "dialogs/history_window.h"
#include "strip/layout.h"

namespace {

using hemu::PixelScale;
using hemu::platform::Control;
using hemu::platform::WindowDesc;

int Px(double twips, double twipsPerPixel) { return static_cast<int>(std::lround(twips / twipsPerPixel)); }

void PrintWindow(const WindowDesc& d, PixelScale s) {
    std::printf("window %s %d %d%s%s\n", d.name.c_str(), hemu::PixelWidth(d, s), hemu::PixelHeight(d, s),
                d.dialog ? " dialog" : "", d.toolFrame ? " toolframe" : "");
}

void PrintControls(const WindowDesc& d, PixelScale s) {
    PrintWindow(d, s);
    for (const Control& c : d.controls) {
        double left = c.left, top = c.top;
        const Control* p = &c;
        // The depth bound ends a parent loop, as in the backends.
        for (int depth = 0; depth < 16 && !p->parent.empty(); ++depth) {
            const Control* up = nullptr;
            for (const Control& q : d.controls)
                if (q.name == p->parent) up = &q;
            if (!up) break;
            p = up;
            left += p->left;
            top += p->top;
        }
        std::printf("control %s %s %d %d %d %d\n", d.name.c_str(), c.name.c_str(), Px(left, s.twipsPerPixelX),
                    Px(top, s.twipsPerPixelY), Px(c.width, s.twipsPerPixelX), Px(c.height, s.twipsPerPixelY));
    }
}

// The strip's elements as the backends draw them and hit-test the grip:
// through its drawing scale and the core's own pixel mapping.
void PrintStrip(PixelScale s) {
    WindowDesc d = hemu::MakeStripDesc();
    hemu::ApplyScale(d, hemu::kStripScaleWidth, hemu::kStripScaleHeight);
    PrintWindow(d, s);
    for (const hemu::DrawOp& op : hemu::BuildDrawList(d, s)) {
        if (!op.element || op.kind == hemu::DrawKind::Line) continue;
        std::printf("element %s %s %d %d %d %d\n", d.name.c_str(), op.element->name.c_str(), op.rect.x, op.rect.y,
                    op.rect.w, op.rect.h);
    }
}

// The history window's named areas, the first of each name.
void PrintHistory(const char* name, double dpi) {
    const double tpp = hemu::TwipsPerPixel(dpi);
    WindowDesc d = hemu::MakeHistoryWindowDesc(tpp, tpp);
    const hemu::platform::ClientSize size{Px(d.widthTw, tpp), Px(d.heightTw, tpp), dpi};
    hemu::DrawHistory(d, {}, {}, size, std::nullopt);
    std::printf("window %s %d %d\n", name, size.widthPx, size.heightPx);
    std::vector<std::string> seen;
    for (const auto& e : d.elements) {
        if (e.kind == hemu::platform::ElementKind::Line || e.name.empty()) continue;
        if (std::find(seen.begin(), seen.end(), e.name) != seen.end()) continue;
        seen.push_back(e.name);
        std::printf("element %s %s %d %d %d %d\n", name, e.name.c_str(), static_cast<int>(e.left),
                    static_cast<int>(e.top), static_cast<int>(e.width), static_cast<int>(e.height));
    }
}

}  // namespace

int main() {
    const double tpp = hemu::TwipsPerPixel(96);
    const PixelScale s{tpp, tpp};
    PrintStrip(s);
    PrintControls(hemu::MakeOptionsDialogDesc(), s);
    PrintControls(hemu::MakeChooserDesc(), s);
    // The address line's text does not move anything.
    PrintControls(hemu::MakeAboutBoxDesc(""), s);
    PrintHistory("history", 96);
    PrintHistory("history@192", 192);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
