#include "common/pixels.h"

#include <algorithm>
#include <cmath>

namespace hemu {
namespace {

struct Mapper {
    double unitX;  // twips per drawing unit
    double unitY;
    PixelScale s;
    int X(double u) const { return static_cast<int>(std::lround(u * unitX / s.twipsPerPixelX)); }
    int Y(double u) const { return static_cast<int>(std::lround(u * unitY / s.twipsPerPixelY)); }
    // Rounds both edges and subtracts, so neighbours that share an edge meet without a gap. At 1
    // twip per unit and 15 twips per pixel, left 20 and width 20 give edges 1 and 3, hence 2
    // pixels, though 20 / 15 alone rounds to 1.
    PixelRect Rect(const platform::Element& e) const {
        const int x0 = X(e.left), y0 = Y(e.top);
        return {x0, y0, X(e.left + e.width) - x0, Y(e.top + e.height) - y0};
    }
};

// 3000 twips across 200 units make 15 twips per unit; without a positive scale extent, a unit
// counts as one twip.
Mapper MapperFor(const platform::WindowDesc& d, PixelScale s) {
    const double ux = d.scaleWidth > 0 ? d.widthTw / d.scaleWidth : 1.0;
    const double uy = d.scaleHeight > 0 ? d.heightTw / d.scaleHeight : 1.0;
    return {ux, uy, s};
}

// Intersects r with the first element of that name, visible or not. An unknown name leaves r
// whole; rectangles that don't overlap give a width or height of zero or less, which the caller
// drops.
PixelRect Clip(const PixelRect& r, const platform::WindowDesc& d, const std::string& name, const Mapper& m) {
    for (const auto& e : d.elements) {
        if (e.name != name) continue;
        const PixelRect c = m.Rect(e);
        const int x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
        const int x1 = std::min(r.x + r.w, c.x + c.w), y1 = std::min(r.y + r.h, c.y + c.h);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    return r;
}

// A reading ends where a box's frame begins: the design's text boxes reach
// a pixel or two into the bar boxes, and a larger font's last glyph would
// show inside them.
void EndTextsAtFrames(std::vector<DrawOp>& ops) {
    for (DrawOp& text : ops) {
        if (text.kind != DrawKind::Text) continue;
        const PixelRect& r = text.rect;
        int right = r.x + r.w;
        for (const DrawOp& frame : ops) {
            if (frame.kind != DrawKind::Outline || !frame.element ||
                frame.element->kind != platform::ElementKind::OutlineRect)
                continue;
            const PixelRect& o = frame.rect;
            if (o.x > r.x && o.x < right && o.y < r.y + r.h && o.y + o.h > r.y) right = o.x;
        }
        text.rect.w = right - r.x;
    }
}

}  // namespace

// An inch has 1440 twips, so 96 dpi gives 15, also the fallback when dpi is not positive.
double TwipsPerPixel(double dpi) { return dpi > 0 ? 1440.0 / dpi : 15.0; }

int PixelWidth(const platform::WindowDesc& d, PixelScale s) {
    return static_cast<int>(std::lround(d.widthTw / s.twipsPerPixelX));
}
int PixelHeight(const platform::WindowDesc& d, PixelScale s) {
    return static_cast<int>(std::lround(d.heightTw / s.twipsPerPixelY));
}

namespace {
std::vector<DrawOp> DrawListOf(const platform::WindowDesc& d, const Mapper& m);
const platform::Element* ImageUnder(const platform::WindowDesc& d, const Mapper& m, int px, int py);
}  // namespace

std::vector<DrawOp> BuildDrawList(const platform::WindowDesc& d, PixelScale s) { return DrawListOf(d, MapperFor(d, s)); }

std::vector<DrawOp> BuildPixelDrawList(const platform::WindowDesc& d) { return DrawListOf(d, Mapper{1, 1, PixelScale{1, 1}}); }

const platform::Element* HitTestImage(const platform::WindowDesc& d, PixelScale s, int px, int py) {
    return ImageUnder(d, MapperFor(d, s), px, py);
}

const platform::Element* HitTestPixelImage(const platform::WindowDesc& d, int px, int py) {
    return ImageUnder(d, Mapper{1, 1, PixelScale{1, 1}}, px, py);
}

namespace {

std::vector<DrawOp> DrawListOf(const platform::WindowDesc& d, const Mapper& m) {
    using platform::ElementKind;
    std::vector<DrawOp> ops;
    ops.reserve(d.elements.size());
    for (auto it = d.elements.rbegin(); it != d.elements.rend(); ++it) {
        const auto& e = *it;
        if (!e.visible) continue;
        DrawOp op;
        op.element = &e;
        op.colour = e.colour;
        switch (e.kind) {
            case ElementKind::FilledRect:
                op.kind = DrawKind::Fill;
                op.rect = m.Rect(e);
                if (!e.clipTo.empty()) op.rect = Clip(op.rect, d, e.clipTo, m);
                if (op.rect.w <= 0 || op.rect.h <= 0) continue;
                break;
            case ElementKind::OutlineRect:
                op.kind = DrawKind::Outline;
                op.rect = m.Rect(e);
                if (op.rect.w <= 0 || op.rect.h <= 0) continue;
                break;
            case ElementKind::Image:
                // A single border in the window-frame colour.
                op.kind = DrawKind::Outline;
                op.rect = m.Rect(e);
                op.colour = platform::Rgb(0, 0, 0);
                if (op.rect.w <= 0 || op.rect.h <= 0) continue;
                break;
            case ElementKind::Text:
                op.kind = DrawKind::Text;
                op.rect = m.Rect(e);
                op.fitWidth = op.rect.w;
                break;
            case ElementKind::Line: {
                const int x1 = m.X(e.x1), y1 = m.Y(e.y1), x2 = m.X(e.x2), y2 = m.Y(e.y2);
                const int w = std::max(1, e.lineWidthPx);
                const int off = w / 2;  // a wide pen is centred on the line
                if (y1 == y2) {
                    // The end point is not drawn, as with a pen's line-to.
                    const int a = std::min(x1, x2), b = std::max(x1, x2);
                    op.kind = DrawKind::Fill;
                    op.rect = {a, y1 - off, std::max(1, b - a), w};
                } else if (x1 == x2) {
                    const int a = std::min(y1, y2), b = std::max(y1, y2);
                    op.kind = DrawKind::Fill;
                    op.rect = {x1 - off, a, w, std::max(1, b - a)};
                } else {
                    op.kind = DrawKind::Line;
                    op.x1 = x1;
                    op.y1 = y1;
                    op.x2 = x2;
                    op.y2 = y2;
                    op.penWidth = w;
                }
                break;
            }
        }
        ops.push_back(op);
    }
    EndTextsAtFrames(ops);
    return ops;
}

const platform::Element* ImageUnder(const platform::WindowDesc& d, const Mapper& m, int px, int py) {
    for (const auto& e : d.elements) {
        if (e.kind != platform::ElementKind::Image || !e.visible) continue;
        if (m.Rect(e).Contains(px, py)) return &e;
    }
    return nullptr;
}

}  // namespace

std::vector<DrawOp> BuildScaledDrawList(const platform::WindowDesc& d, double factorX, double factorY) {
    std::vector<DrawOp> ops = BuildDrawList(d, PixelScale{});
    auto at = [](int v, double f) { return static_cast<int>(std::lround(v * f)); };
    for (DrawOp& op : ops) {
        const int x0 = at(op.rect.x, factorX), y0 = at(op.rect.y, factorY);
        op.fitWidth = at(op.rect.x + op.fitWidth, factorX) - x0;
        op.rect = {x0, y0, at(op.rect.x + op.rect.w, factorX) - x0, at(op.rect.y + op.rect.h, factorY) - y0};
        op.x1 = at(op.x1, factorX);
        op.y1 = at(op.y1, factorY);
        op.x2 = at(op.x2, factorX);
        op.y2 = at(op.y2, factorY);
        op.penWidth = std::max(1, at(op.penWidth, std::min(factorX, factorY)));
    }
    return ops;
}


}  // namespace hemu
