#include <gtest/gtest.h>

#include "common/pixels.h"
#include "strip/layout.h"

namespace hemu {
namespace {

platform::WindowDesc ScaledStrip() {
    auto d = MakeStripDesc();
    ApplyScale(d, kStripScaleWidth, kStripScaleHeight);
    return d;
}

const DrawOp* OpFor(const std::vector<DrawOp>& ops, const char* name) {
    for (const auto& op : ops)
        if (op.element && op.element->name == name) return &op;
    return nullptr;
}

TEST(StripLayout, DrawingScaleMatchesTheUnitsTheStripUses) {
    const auto d = ScaledStrip();
    // Bars start near 22.7 units (memory, CPU) and 63.4 units (send, receive);
    // a box is about 17 units wide.
    EXPECT_NEAR(d.Find("Shape9")->left, 22.7, 0.05);
    EXPECT_NEAR(d.Find("Shape1")->left, 63.4, 0.05);
    EXPECT_NEAR(d.Find("Shape7")->width, 17.0, 0.05);
    EXPECT_NEAR(d.Find("Line3")->y1, 240.0 * 18 / 255, 1e-9);
    EXPECT_EQ(d.widthTw, 1380);
    EXPECT_EQ(d.heightTw, 255);
}

struct DpiCase {
    double dpi;
    int width, height;
    PixelRect memoryBar;
};

class StripPixels : public ::testing::TestWithParam<DpiCase> {};

TEST_P(StripPixels, SizeAndMemoryBarFollowTheDpi) {
    const auto& c = GetParam();
    const auto d = ScaledStrip();
    const PixelScale s{TwipsPerPixel(c.dpi), TwipsPerPixel(c.dpi)};
    EXPECT_EQ(PixelWidth(d, s), c.width);
    EXPECT_EQ(PixelHeight(d, s), c.height);
    const auto ops = BuildDrawList(d, s);
    const auto* bar = OpFor(ops, "Shape9");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->kind, DrawKind::Fill);
    EXPECT_EQ(bar->rect.x, c.memoryBar.x);
    EXPECT_EQ(bar->rect.y, c.memoryBar.y);
    EXPECT_EQ(bar->rect.w, c.memoryBar.w);
    EXPECT_EQ(bar->rect.h, c.memoryBar.h);
}

INSTANTIATE_TEST_SUITE_P(Dpi, StripPixels,
                         ::testing::Values(DpiCase{96, 92, 17, {24, 0, 2, 9}},
                                           DpiCase{144, 138, 26, {36, 0, 3, 14}}));

TEST(StripPixels, BackToFrontWithEdgesOnTop) {
    const auto d = ScaledStrip();
    const auto ops = BuildDrawList(d, {15, 15});
    // The list is front to back, so drawing runs from its end: Label4 first,
    // the top edge Line5 last.
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front().element->name, "Label4");
    EXPECT_EQ(ops.back().element->name, "Line5");
    const auto* top = OpFor(ops, "Line5");
    EXPECT_EQ(top->rect.x, 0);
    EXPECT_EQ(top->rect.y, 0);
    EXPECT_EQ(top->rect.w, 92);
    EXPECT_EQ(top->rect.h, 1);
    const auto* bottom = OpFor(ops, "Line3");
    EXPECT_EQ(bottom->rect.y, 16);
    const auto* right = OpFor(ops, "Line4");
    EXPECT_EQ(right->rect.w, 2);
    EXPECT_EQ(right->rect.x + right->rect.w, 92);
}

TEST(StripPixels, HiddenAndEmptyElementsAreNotDrawn) {
    auto d = ScaledStrip();
    d.Find("Line1")->visible = false;
    d.Find("Shape1")->width = 0;
    const auto ops = BuildDrawList(d, {15, 15});
    EXPECT_EQ(OpFor(ops, "Line1"), nullptr);
    EXPECT_EQ(OpFor(ops, "Shape1"), nullptr);
    EXPECT_NE(OpFor(ops, "Line2"), nullptr);
}

TEST(StripPixels, OnlyTheGripTakesTheMouse) {
    const auto d = ScaledStrip();
    const PixelScale s{15, 15};
    const auto* grip = HitTestImage(d, s, 86, 8);
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->name, "Image1");
    EXPECT_EQ(grip->toolTip, "Menu");
    EXPECT_EQ(HitTestImage(d, s, 30, 8), nullptr);
    EXPECT_EQ(HitTestImage(d, s, 83, 8), nullptr);
}

TEST(StripMenu, EntriesInDisplayOrderWithBothMarksSet) {
    const auto m = MakePopupMenuDesc();
    EXPECT_EQ(m.name, "mnuFILE");
    EXPECT_EQ(m.caption, "File(&F)");
    const std::vector<std::string> names{"setting", "fil3", "network", "fil2", "WinCha",
                                         "TasDis",  "fil4", "About",   "fil",  "exit"};
    ASSERT_EQ(m.entries.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(m.entries[i].name, names[i]);
    EXPECT_EQ(m.Find("setting")->caption, "Option(&O)");
    EXPECT_EQ(m.Find("network")->caption, "Change network interface(&C)");
    EXPECT_EQ(m.Find("WinCha")->caption, "Chase a active window(&W)");
    EXPECT_EQ(m.Find("TasDis")->caption, "Task tray icon(&T)");
    EXPECT_EQ(m.Find("About")->caption, "About(&A)");
    EXPECT_EQ(m.Find("exit")->caption, "End(&X)");
    EXPECT_EQ(m.Find("fil")->kind, platform::MenuKind::Separator);
    EXPECT_TRUE(m.Find("WinCha")->checked);
    EXPECT_TRUE(m.Find("TasDis")->checked);
}

}  // namespace
}  // namespace hemu
