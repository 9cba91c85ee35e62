// The strip's picture at 100, 125, 150 and 200 %: painted in order into a
// pixel grid, every bar shows only inside its box's frame, and the strip's
// outermost pixels are its edges. The 96-dpi list built at the real scale
// keeps its edges and frames one pixel wide and fails exactly so.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/pixels.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using Grid = std::vector<std::vector<const platform::Element*>>;

// Returns for each pixel the element painted there last, or null where nothing was painted. Rows
// come first, so a pixel is g[y][x]. The grid only borrows the element pointers, so their owner
// has to outlive it.
Grid Paint(const std::vector<DrawOp>& ops, int w, int h) {
    Grid g(static_cast<std::size_t>(h), std::vector<const platform::Element*>(static_cast<std::size_t>(w), nullptr));
    // The right and lower bounds are exclusive, and the area is clipped to the grid, so operations
    // reaching past the window are cut off and cannot write out of range.
    auto fill = [&](int x0, int y0, int x1, int y1, const platform::Element* e) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
                g[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = e;
    };
    // List order is paint order: a later operation replaces what an earlier one left. Only fills
    // and outlines are painted; other kinds leave the grid as it is.
    for (const DrawOp& op : ops) {
        const PixelRect& r = op.rect;
        if (op.kind == DrawKind::Fill) fill(r.x, r.y, r.x + r.w, r.y + r.h, op.element);
        if (op.kind == DrawKind::Outline) {
            // The outline lies wholly inside its rectangle as four bands. With a width of 10 and a
            // pen of 2 it covers columns 0, 1, 8 and 9.
            const int t = op.penWidth;
            fill(r.x, r.y, r.x + r.w, r.y + t, op.element);
            fill(r.x, r.y + r.h - t, r.x + r.w, r.y + r.h, op.element);
            fill(r.x, r.y, r.x + t, r.y + r.h, op.element);
            fill(r.x + r.w - t, r.y, r.x + r.w, r.y + r.h, op.element);
        }
    }
    return g;
}

// Every fault found, as text: a bar pixel outside its box's frame, a ring
// pixel that is not an edge.
std::vector<std::string> Faults(const std::vector<DrawOp>& ops, int w, int h) {
    const Grid g = Paint(ops, w, h);
    std::vector<std::string> faults;
    auto rectOf = [&](const std::string& name) {
        // The first operation with the name supplies the rectangle.
        for (const DrawOp& op : ops)
            if (op.element && op.element->name == name) return op.rect;
        return PixelRect{};
    };
    const std::pair<const char*, const char*> barsInBoxes[] = {
        {"memoryBar", "memoryBox"},     {"cpuBar", "cpuBox"},           {"cpuPrevious", "cpuBox"},
        {"sendBar", "sendBox"},         {"sendPrevious", "sendBox"},    {"receiveBar", "receiveBox"},
        {"receivePrevious", "receiveBox"},
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Only the topmost element counts, so a bar that runs too far but is painted over
            // afterwards is no fault.
            const platform::Element* e = g[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const bool ring = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            // Any element with "Edge" in its name will do, whichever side it belongs to; bare
            // background on the rim is a fault as well.
            if (ring && (!e || e->name.find("Edge") == std::string::npos)) {
                std::ostringstream f;
                f << "(" << x << "," << y << ") on the rim shows " << (e ? e->name : "background");
                faults.push_back(f.str());
            }
            if (!e) continue;
            for (const auto& [bar, box] : barsInBoxes) {
                if (e->name != bar) continue;
                if (!rectOf(box).Contains(x, y)) {
                    std::ostringstream f;
                    f << bar << " at (" << x << "," << y << ") outside " << box;
                    faults.push_back(f.str());
                }
            }
        }
    }
    return faults;
}

class StripDrawingTest : public AppTest {
protected:
    // The strip with every bar and tail reaching its box's right edge, past
    // any reading's width.
    platform::WindowDesc FullBars() {
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return one.
        EXPECT_TRUE(StartApp());
        // A copy, so stretching the bars does not touch the running strip.
        platform::WindowDesc d = Strip().Desc();
        // The reference return type is needed: without it the lambda would return a copy, and the
        // changes below would be lost.
        auto find = [&](const std::string& name) -> platform::Element& {
            for (auto& e : d.elements)
                if (e.name == name) return e;
            ADD_FAILURE() << "no " << name;
            // ADD_FAILURE does not leave the function, so a reference must still be returned.
            return d.elements.front();
        };
        const std::pair<const char*, const char*> barsInBoxes[] = {
            {"memoryBar", "memoryBox"}, {"cpuBar", "cpuBox"},         {"cpuPrevious", "cpuBox"},
            {"sendBar", "sendBox"},     {"sendPrevious", "sendBox"},  {"receiveBar", "receiveBox"},
            {"receivePrevious", "receiveBox"},
        };
        for (const auto& [bar, box] : barsInBoxes) {
            const auto& frame = find(box);
            auto& e = find(bar);
            e.visible = true;
            // Makes the bar end exactly at the frame's right edge: with a frame at 100 of width
            // 500 and a bar starting at 130, the width becomes 470.
            e.width = frame.left + frame.width - e.left;
        }
        return d;
    }
};

TEST_F(StripDrawingTest, EveryBarInsideItsFrameAtEachScale) {
    const platform::WindowDesc d = FullBars();
    for (const double percent : {100.0, 125.0, 150.0, 175.0, 200.0}) {
        SCOPED_TRACE(testing::Message() << percent << " %");
        const double f = percent / 100;
        // Description units per pixel: 15 at 100 %, 10 at 150 % and 7.5 at 200 %. The grid gets
        // its size from this real scale, while the list is built from the factor f, so the two
        // must agree on the window's size.
        const PixelScale real{15 / f, 15 / f};
        const int w = PixelWidth(d, real), h = PixelHeight(d, real);
        EXPECT_EQ(Faults(BuildScaledDrawList(d, f, f), w, h), std::vector<std::string>{});
    }
}

TEST_F(StripDrawingTest, TheListBuiltAtTheRealScaleShowsBarsPastTheEdgesAt200Percent) {
    const platform::WindowDesc d = FullBars();
    const PixelScale real{7.5, 7.5};
    const auto faults = Faults(BuildDrawList(d, real), PixelWidth(d, real), PixelHeight(d, real));
    // Shows that Faults does find something on this strip; if it always returned an empty list,
    // the test above would pass without proving anything.
    EXPECT_FALSE(faults.empty());
    // The same builder at the default scale, where the strip measures 92 by 17 pixels, has no
    // faults, so those above come from the scale and not from the stretched bars.
    EXPECT_EQ(Faults(BuildDrawList(d, PixelScale{}), 92, 17), std::vector<std::string>{}) << "96 dpi is sound";
}


// Each reading ends where the bar box beside it begins, at every scale,
// while the font is still chosen for the reading's whole box.
TEST_F(StripDrawingTest, EachReadingEndsAtTheFrameBesideIt) {
    ASSERT_TRUE(StartApp());
    const platform::WindowDesc& d = Strip().Desc();
    const std::pair<const char*, const char*> textsBesideBoxes[] = {
        {"memoryText", "memoryBox"}, {"cpuText", "cpuBox"}, {"sendText", "sendBox"}, {"receiveText", "receiveBox"}};
    for (const double percent : {100.0, 125.0, 150.0, 200.0}) {
        SCOPED_TRACE(testing::Message() << percent << " %");
        const auto ops = BuildScaledDrawList(d, percent / 100, percent / 100);
        auto opOf = [&](const std::string& name) {
            for (const DrawOp& op : ops)
                if (op.element && op.element->name == name) return op;
            ADD_FAILURE() << "no " << name;
            return DrawOp{};
        };
        for (const auto& [text, box] : textsBesideBoxes) {
            SCOPED_TRACE(text);
            const DrawOp t = opOf(text);
            EXPECT_EQ(t.rect.x + t.rect.w, opOf(box).rect.x);
            EXPECT_GE(t.fitWidth, t.rect.w);
        }
    }
    // At 96 dpi the memory and CPU boxes stand two pixels into their
    // readings' boxes; the rate boxes begin where the readings' boxes end.
    const auto ops = BuildDrawList(d, PixelScale{});
    for (const DrawOp& op : ops) {
        if (op.kind != DrawKind::Text) continue;
        const bool left = op.element->name == "memoryText" || op.element->name == "cpuText";
        EXPECT_EQ(op.fitWidth - op.rect.w, left ? 2 : 0) << op.element->name;
    }
}

}  // namespace
}  // namespace hemu
