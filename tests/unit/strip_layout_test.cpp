#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/popup_menu.h"
#include "common/pixels.h"
#include "strip/layout.h"

namespace hemu {
namespace {

// ApplyScale changes the description in place: element positions come out in strip units, while
// the window's own size stays in twips.
platform::WindowDesc ScaledStrip() {
    auto d = MakeStripDesc();
    ApplyScale(d, kStripScaleWidth, kStripScaleHeight);
    return d;
}

// Gives the first operation whose element has this name, passing over operations without an
// element, or null if there is none. The pointer leads into `ops`, so it holds only while that
// vector lives unchanged.
const DrawOp* OpFor(const std::vector<DrawOp>& ops, const char* name) {
    for (const auto& op : ops)
        if (op.element && op.element->name == name) return &op;
    return nullptr;
}

TEST(StripLayout, DrawingScaleMatchesTheUnitsTheStripUses) {
    const auto d = ScaledStrip();
    // Bars start near 22.7 units (memory, CPU) and 63.4 units (send, receive);
    // a box is about 17 units wide.
    EXPECT_NEAR(d.Find("memoryBar")->left, 22.7, 0.05);
    EXPECT_NEAR(d.Find("sendBar")->left, 63.4, 0.05);
    EXPECT_NEAR(d.Find("memoryBox")->width, 17.0, 0.05);
    // 240 twips down a window 255 twips high, restated on a height of 18 units: about 16.94.
    EXPECT_NEAR(d.Find("bottomEdge")->y1, 240.0 * 18 / 255, 1e-9);
    EXPECT_EQ(d.widthTw, 1380);
    EXPECT_EQ(d.heightTw, 255);
}

struct DpiCase {
    double dpi;
    int width, height;
    PixelRect memoryBar;
};

// gtest lists the parameterised runs as Dpi/StripPixels, so the plain TEST cases below can share
// the name without mixing fixtures in one suite.
class StripPixels : public ::testing::TestWithParam<DpiCase> {};

TEST_P(StripPixels, SizeAndMemoryBarFollowTheDpi) {
    const auto& c = GetParam();
    const auto d = ScaledStrip();
    // An inch has 1440 twips, so 96 dpi gives 15 to a pixel and 1380 / 15 = 92 wide; 144 dpi gives
    // 10, and 1380 / 10 = 138.
    const PixelScale s{TwipsPerPixel(c.dpi), TwipsPerPixel(c.dpi)};
    EXPECT_EQ(PixelWidth(d, s), c.width);
    EXPECT_EQ(PixelHeight(d, s), c.height);
    const auto ops = BuildDrawList(d, s);
    const auto* bar = OpFor(ops, "memoryBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->kind, DrawKind::Fill);
    EXPECT_EQ(bar->rect.x, c.memoryBar.x);
    EXPECT_EQ(bar->rect.y, c.memoryBar.y);
    EXPECT_EQ(bar->rect.w, c.memoryBar.w);
    EXPECT_EQ(bar->rect.h, c.memoryBar.h);
}

// The bar is drawn within its box: from the box's top, where the top edge
// used to cover its first row.
INSTANTIATE_TEST_SUITE_P(Dpi, StripPixels,
                         ::testing::Values(DpiCase{96, 92, 17, {24, 1, 2, 8}},
                                           DpiCase{144, 138, 26, {36, 2, 3, 12}}));

TEST(StripPixels, BackToFrontWithEdgesOnTop) {
    const auto d = ScaledStrip();
    const auto ops = BuildDrawList(d, {15, 15});
    // The list is front to back, so drawing runs from its end: cpuText first,
    // the top edge last.
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front().element->name, "cpuText");
    EXPECT_EQ(ops.back().element->name, "topEdge");
    const auto* top = OpFor(ops, "topEdge");
    EXPECT_EQ(top->rect.x, 0);
    EXPECT_EQ(top->rect.y, 0);
    EXPECT_EQ(top->rect.w, 92);
    EXPECT_EQ(top->rect.h, 1);
    const auto* bottom = OpFor(ops, "bottomEdge");
    // 240 twips / 15 = 16, the last of the 17 pixel rows.
    EXPECT_EQ(bottom->rect.y, 16);
    const auto* right = OpFor(ops, "rightEdge");
    EXPECT_EQ(right->rect.w, 2);
    // Columns 90 and 91, flush with the strip's width of 92.
    EXPECT_EQ(right->rect.x + right->rect.w, 92);
}

TEST(StripPixels, HiddenAndEmptyElementsAreNotDrawn) {
    auto d = ScaledStrip();
    d.Find("sendAverage")->visible = false;
    // The bar is still marked visible here; a width of zero alone must keep it off the list.
    d.Find("sendBar")->width = 0;
    const auto ops = BuildDrawList(d, {15, 15});
    EXPECT_EQ(OpFor(ops, "sendAverage"), nullptr);
    EXPECT_EQ(OpFor(ops, "sendBar"), nullptr);
    EXPECT_NE(OpFor(ops, "receiveAverage"), nullptr);
}

TEST(StripPixels, OnlyTheGripTakesTheMouse) {
    const auto d = ScaledStrip();
    const PixelScale s{15, 15};
    const auto* grip = HitTestImage(d, s, 86, 8);
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->name, "grip");
    EXPECT_EQ(grip->toolTip, "Menu");
    EXPECT_EQ(HitTestImage(d, s, 30, 8), nullptr);
    // Three pixels left of the hit above and on the same row, so the grip's left edge is pinned
    // between the two.
    EXPECT_EQ(HitTestImage(d, s, 83, 8), nullptr);
}

TEST(StripMenu, EntriesInDisplayOrderWithEveryMarkSet) {
    const auto m = MakePopupMenu({.chase = true, .trayIcon = true, .hideInFullScreen = true, .startAtLogin = true});
    EXPECT_EQ(m.name, "popup");
    EXPECT_EQ(m.caption, "File(&F)");
    const std::vector<std::string> names{"options",          "separator1", "chooseInterface", "history",
                                         "separator2",       "chase",      "trayIcon",        "hideInFullScreen",
                                         "separator3",       "startAtLogin", "about",         "separator4",
                                         "end"};
    ASSERT_EQ(m.entries.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(m.entries[i].name, names[i]);
    EXPECT_EQ(m.Find("options")->caption, "Option(&O)");
    EXPECT_EQ(m.Find("chooseInterface")->caption, "Change network interface(&C)");
    EXPECT_EQ(m.Find("history")->caption, "History(&H)");
    EXPECT_EQ(m.Find("chase")->caption, "Chase a active window(&W)");
    EXPECT_EQ(m.Find("trayIcon")->caption, "Task tray icon(&T)");
    EXPECT_EQ(m.Find("hideInFullScreen")->caption, "Hide in full screen(&F)");
    EXPECT_EQ(m.Find("hideInFullScreen")->kind, platform::MenuKind::Check);
    EXPECT_EQ(m.Find("startAtLogin")->caption, "Start at login(&L)");
    EXPECT_EQ(m.Find("about")->caption, "About(&A)");
    EXPECT_EQ(m.Find("end")->caption, "End(&X)");
    EXPECT_EQ(m.Find("separator4")->kind, platform::MenuKind::Separator);
    EXPECT_EQ(m.Find("startAtLogin")->kind, platform::MenuKind::Check);
    EXPECT_TRUE(m.Find("chase")->checked);
    EXPECT_TRUE(m.Find("trayIcon")->checked);
    EXPECT_TRUE(m.Find("hideInFullScreen")->checked);
    EXPECT_TRUE(m.Find("startAtLogin")->checked);
}

// A key picks one entry only, in either language.
TEST(StripMenu, AccessKeysAreUnique) {
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        std::set<char> seen;
        for (const auto& e : MakePopupMenu({}, japanese).entries) {
            if (e.kind == platform::MenuKind::Separator) continue;
            const auto amp = e.caption.find('&');
            ASSERT_NE(amp, std::string::npos) << e.name;
            const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(e.caption.at(amp + 1))));
            EXPECT_TRUE(seen.insert(key).second) << e.name << " repeats " << key;
        }
    }
}

// Each mark is its own: setting one checks that entry and no other.
TEST(StripMenu, EachMarkChecksOnlyItsEntry) {
    const std::pair<MenuMarks, const char*> cases[] = {
        {{.chase = true}, "chase"},
        {{.trayIcon = true}, "trayIcon"},
        {{.hideInFullScreen = true}, "hideInFullScreen"},
        {{.startAtLogin = true}, "startAtLogin"},
    };
    for (const auto& [marks, entry] : cases) {
        SCOPED_TRACE(entry);
        for (const auto& e : MakePopupMenu(marks).entries) EXPECT_EQ(e.checked, e.name == entry) << e.name;
    }
}

}  // namespace
}  // namespace hemu
