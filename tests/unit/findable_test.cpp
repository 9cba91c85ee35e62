// A strip that shows less than its grip on every monitor comes back into
// view: the pure rule, then the placement tick on screen changes, then
// start-up with a place saved off every screen.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_platform.h"
#include "strip/findable.h"
#include "strip/placement.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using platform::Monitor;

// The strip at 96 dpi: 92 by 17 pixels.
constexpr double kW = 1380, kH = 255;

// 1280 x 1024 with a 30-pixel panel at its bottom, and a 1920 x 1080 one to
// its right whose top-left is higher up.
const Monitor kLeft{{0, 0, 1280, 1024}, {0, 0, 1280, 994}};
// With no panel, its work area equals its whole face. In twips at 15 a pixel it spans 19200 to
// 48000 across, and its top is -840.
const Monitor kRight{{1280, -56, 3200, 1024}, {1280, -56, 3200, 1024}};

TEST(FindablePlace, TableOnTwoMonitors) {
    struct Case {
        const char* what;
        std::vector<Monitor> monitors;
        TwipsRect strip;
        // Empty means the strip is left where it is; otherwise this is the top-left it must move
        // to, in twips.
        std::optional<TwipsPoint> place;
    };
    const std::vector<Monitor> both{kLeft, kRight};
    // Whether enough shows is judged on a monitor's whole face, but the new place is fitted into
    // its work area. A top of 15135 leaves 225 twips (15 pixels) above the face's bottom at 15360
    // and stays, though it lies over the panel; 15345 leaves one row and goes to 994 * 15 - 255 =
    // 14655. Sideways, 105 twips (7 pixels) are enough and 90 are not.
    const Case cases[] = {
        {"wholly on the left monitor", both, {300, 300, kW, kH}, std::nullopt},
        {"across the gap between the two", both, {18500, 300, kW, kH}, std::nullopt},
        {"a grip's width still shows at the right edge", both, {47895, 300, kW, kH}, std::nullopt},
        {"one pixel less than a grip shows", both, {47910, 300, kW, kH}, TwipsPoint{46620, 300}},
        {"a grip's height shows at the bottom", both, {300, 15135, kW, kH}, std::nullopt},
        {"a single row shows at the bottom, into the work area above the panel", both, {300, 15345, kW, kH},
         TwipsPoint{300, 14655}},
        {"far to the right: the right monitor, at its edge", both, {50000 * 15, 300, kW, kH},
         TwipsPoint{46620, 300}},
        {"above the right monitor's top", both, {30000, -5000, kW, kH}, TwipsPoint{30000, -840}},
        {"above the left monitor: its top", both, {300, -3000, kW, kH}, TwipsPoint{300, 0}},
        {"below and left of everything", both, {-90000, 90000, kW, kH}, TwipsPoint{0, 14655}},
        {"saved beyond any number of pixels", both, {1e300, -1e300, kW, kH}, TwipsPoint{46620, -840}},
        {"the right monitor unplugged", {kLeft}, {30000, 300, kW, kH}, TwipsPoint{17820, 300}},
        {"no monitor known: left alone", {}, {50000, 50000, kW, kH}, std::nullopt},
        {"a work area that is empty: the monitor's face", {Monitor{{0, 0, 800, 600}, {0, 0, 0, 0}}},
         {50000, 50000, kW, kH}, TwipsPoint{10620, 8745}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto place = FindablePlace(c.monitors, c.strip, 15, 15);
        // Both sides must agree before either is dereferenced below. A mismatch ends the whole
        // test, so later rows do not run.
        ASSERT_EQ(place.has_value(), c.place.has_value());
        if (!place) continue;
        EXPECT_EQ(place->left, c.place->left);
        EXPECT_EQ(place->top, c.place->top);
    }
}

TEST(FindablePlace, ScalesWithTheTwipsPerPixel) {
    // 192 dpi: 7.5 twips a pixel, the strip twice the pixels, the same twips.
    const std::vector<Monitor> one{Monitor{{0, 0, 2560, 1440}, {0, 0, 2560, 1400}}};
    struct Case {
        double tpx;
        TwipsPoint place;
    };
    // The strip keeps its size in twips while the monitor's changes with the scale. At 7.5 the
    // right edge is 2560 * 7.5 = 19200, less 1380 gives 17820; the work area's bottom is 10500,
    // less 255 gives 10245.
    for (const Case& c : {Case{15, {37020, 20745}}, Case{10, {24220, 13745}}, Case{7.5, {17820, 10245}}}) {
        SCOPED_TRACE(c.tpx);
        const auto place = FindablePlace(one, {50000, 50000, kW, kH}, c.tpx, c.tpx);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->left, c.place.left);
        EXPECT_EQ(place->top, c.place.top);
    }
}

class ScreenChangeTest : public ::testing::Test {
public:
    void SetUp() override {
        desc.name = "strip";
        desc.widthTw = kW;
        desc.heightTw = kH;
        desc.leftTw = 30000;
        desc.topTw = 300;
        window = tk.CreateWindow(desc, events);
        window->Show();
        desk.handles[window.get()] = 1;
        desk.monitors = {kLeft, kRight};
        desk.cursor = {-1000, -1000};
        // The state starts out knowing the same monitors the desktop reports, so the first tick
        // sees no change unless a test makes one.
        state.monitors = desk.monitors;
        state.monitorsSeen = true;
        state.savedLeft = 30000;
        state.savedTop = 300;
    }
    // The tick writes the strip's new place back into desc, so each call starts from where the
    // last one left it.
    bool Tick() { return PlacementTick(state, {desk, *window, desc, chase, 0, 0, 15, 15}); }
    Calls Moves() const { return CallsStartingWith(tk.calls, "move "); }

    fake::FakeToolkit tk;
    fake::FakeDesktop desk;
    platform::WindowDesc desc;
    platform::WindowEvents events;
    std::unique_ptr<platform::Window> window;
    PlacementState state;
    bool chase = false;
};

TEST_F(ScreenChangeTest, UnpluggedMonitorBringsTheStripOverAndThePlaceIsKept) {
    EXPECT_TRUE(Tick()) << "nothing changed yet";
    desk.monitors = {kLeft};
    EXPECT_TRUE(Tick()) << "the move into view needs no second look";
    EXPECT_EQ(Moves(), Calls{"move strip 17820 300"});
    EXPECT_EQ(state.savedLeft, 17820);
    tk.calls.clear();
    EXPECT_TRUE(Tick()) << "chase off: the new place stays";
    EXPECT_TRUE(Moves().empty());
}

TEST_F(ScreenChangeTest, AChangeThatLeavesTheStripFindableMovesNothing) {
    desc.leftTw = 300;
    desk.monitors = {Monitor{{0, 0, 1024, 768}, {0, 0, 1024, 768}}};
    Tick();
    EXPECT_TRUE(Moves().empty());
    // The new list is taken over even though nothing moved.
    EXPECT_EQ(state.monitors, desk.monitors);
}

// The monitor goes away while the strip is parked, and that tick only parks it again. The list is
// the same on the last two ticks, so the rescue after the screen saver cannot depend on a change
// between them. It first restores 30000, which is past the left monitor's edge at 19200, then
// moves to 17820.
TEST_F(ScreenChangeTest, ParkedStripIsLeftOffTheScreenAndBroughtBackAfterwards) {
    desk.screenSaver = true;
    Tick();
    desk.monitors = {kLeft};
    Tick();
    EXPECT_EQ(Moves(), (Calls{"move strip -300 -300", "move strip -300 -300"}));
    EXPECT_EQ(desc.topTw, kParkedTw);
    tk.calls.clear();
    desk.screenSaver = false;
    Tick();
    EXPECT_EQ(Moves(), (Calls{"move strip 30000 300", "move strip 17820 300"}))
        << "back where it was, then into view on the monitor that is left";
}

TEST_F(ScreenChangeTest, InChaseModeTheNextChaseStepPlacesItAnyway) {
    chase = true;
    desk.foreground = 10;
    desk.placements[10] = {platform::WindowState::Normal, {100, 100, 800, 600}};
    desk.workArea = kLeft.work;
    Tick();
    EXPECT_EQ(Moves(), Calls{"move strip 9720 1575"});
    tk.calls.clear();
    // A resolution change that leaves the strip where nothing shows: the
    // rescue moves it, and the chase step still puts it on its target.
    desc.leftTw = 30000;
    desk.monitors = {Monitor{{0, 0, 1024, 768}, {0, 0, 1024, 768}}};
    Tick();
    EXPECT_EQ(Moves(), (Calls{"move strip 13980 1575", "move strip 9720 1575"}));
}

class FindableStartupTest : public AppTest {};

TEST_F(FindableStartupTest, PlaceSavedOffEveryScreenStartsFullyVisibleAndIsSavedSo) {
    fake.desktop.monitors = {kLeft};
    ASSERT_TRUE(StartApp("[TimeInterval]\nTime1=0\n[Coord]\ncd-x= 50000\ncd-y= 1500\n"));
    const auto& d = Strip().Desc();
    // Only the left coordinate is pulled in; the saved top of 1500 already fits and stays.
    EXPECT_EQ(d.leftTw, 1280 * 15 - d.widthTw);
    EXPECT_EQ(d.topTw, 1500);
    EXPECT_EQ(CallIndex("move strip 50000 1500"), -1) << "the far place never reaches the window";
    // Ending the program writes the settings, so the file is read only after this.
    app->End();
    EXPECT_NE(IniText().find("cd-x= " + std::to_string(static_cast<int>(1280 * 15 - d.widthTw))), std::string::npos)
        << IniText();
}

TEST_F(FindableStartupTest, DesignPlaceOnAScreenThatIsThereNeedsNoMove) {
    fake.desktop.monitors = {kLeft};
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(Strip().Desc().leftTw, 300);
    EXPECT_EQ(CallIndex("move strip 300 300"), -1);
    EXPECT_EQ(app->Placement().monitors, fake.desktop.monitors);
}

TEST_F(FindableStartupTest, ASecondCopyAsksTheRunningOneAndLeaves) {
    fake.process.anotherCopyRunning = true;
    EXPECT_FALSE(StartApp());
    EXPECT_GE(CallIndex("ask running copy to show"), 0);
    EXPECT_EQ(CallIndex("show strip"), -1);
    EXPECT_FALSE(fake.process.showRequest) << "only the copy that runs listens";
}

// A parked strip returns to its saved place, while one moved almost out of sight goes to the
// nearest place in full view. At 19140 only 60 twips (4 pixels) show before the edge at 19200, so
// it goes to 17820 and not to the saved 4500.
TEST_F(FindableStartupTest, ARequestBringsTheStripBackFromEachPlaceItCanBeLostIn) {
    struct Case {
        const char* what;
        double left, top;
        bool hidden;
        Calls moves;
    };
    const Case cases[] = {
        {"in view and shown: only on top again", 4500, 1500, false, {}},
        {"hidden from under the pointer", 4500, 1500, true, {}},
        {"parked: back to where it stood", -300, -300, false, {"move strip 4500 1500"}},
        {"moved nearly out of sight", 19140, 1500, false, {"move strip 17820 1500"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run for each row, so that no saved place, hidden window or recorded call carries
        // over.
        AppOnFake run;
        auto& fk = run.fake;
        fk.desktop.monitors = {kLeft};
        ASSERT_TRUE(run.StartApp("[TimeInterval]\nTime1=0\n[Coord]\ncd-x= 4500\ncd-y= 1500\n"));
        // This tick runs while the strip is still in view, and the check after it makes sure 4500
        // is the saved place before the strip is displaced.
        run.app->PlacementTick();
        ASSERT_EQ(run.app->Placement().savedLeft, 4500);
        auto& w = run.Strip().Window();
        w.Move(c.left, c.top);
        if (c.hidden) w.Hide();
        // Drops the calls made by start-up and by the displacement above, so that only the
        // request's own moves are compared.
        fk.toolkit.calls.clear();
        ASSERT_TRUE(fk.process.showRequest);
        fk.process.showRequest();
        EXPECT_EQ(CallsStartingWith(fk.toolkit.calls, "move "), c.moves);
        EXPECT_TRUE(w.IsVisible());
        ExpectCallsInOrder(fk.toolkit.calls, c.hidden ? Calls{"show strip", "topmost strip"} : Calls{"topmost strip"});
    }
}

}  // namespace
}  // namespace hemu
