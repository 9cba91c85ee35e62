#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_platform.h"
#include "strip/placement.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using platform::PixelRect;
using platform::WindowHandle;
using platform::ShellPart;
using platform::WindowPlacement;
using platform::WindowState;

constexpr WindowHandle kStrip = 1;
constexpr WindowHandle kApp = 10;

constexpr WindowState kNormal = WindowState::Normal;
constexpr WindowState kMaximised = WindowState::Maximised;

WindowPlacement Placement(WindowState state, PixelRect normal) { return {state, normal}; }

// A state that is not busy and holds a saved position.
PlacementState SavedAt(std::int32_t left, std::int32_t top) {
    PlacementState s;
    s.savedLeft = left;
    s.savedTop = top;
    return s;
}

class PlacementTest : public ::testing::Test {
public:
    void SetUp() override {
        desc.name = "strip";
        desc.leftTw = 1500;
        desc.topTw = 1500;
        window = tk.CreateWindow(desc, events);
        window->Show();
        desk.handles[window.get()] = kStrip;
        desk.workArea = {0, 0, 1024, 768};
        desk.cursor = {900, 700};
        Clear();
    }

    bool Tick() {
        return PlacementTick(state, {desk, *window, desc, chase, offsetX, offsetY, tpx, tpy, false, ownWindows});
    }
    void Clear() {
        tk.calls.clear();
        desk.calls.clear();
    }
    Calls Moves() const { return CallsStartingWith(tk.calls, "move "); }
    std::ptrdiff_t DeskCount(const std::string& prefix) const {
        return std::ssize(CallsStartingWith(desk.calls, prefix));
    }
    // Chase mode with one normal active window whose target is (9720, 1575)
    // in the default work area at 15 twips per pixel.
    void ChaseNormalApp() {
        chase = true;
        desk.foreground = kApp;
        desk.placements[kApp] = Placement(kNormal, {100, 100, 800, 600});
    }

    fake::FakeToolkit tk;
    fake::FakeDesktop desk;
    platform::WindowDesc desc;
    platform::WindowEvents events;
    std::unique_ptr<platform::Window> window;
    PlacementState state;
    bool chase = false;
    std::int16_t offsetX = 0, offsetY = 0;
    double tpx = 15, tpy = 15;
    std::vector<platform::Window*> ownWindows;
};

TEST_F(PlacementTest, ScreenSaverParksOnEveryTickAndNothingElseRuns) {
    struct Case {
        bool chaseOn;
        bool visible;
        bool pointerOnStrip;
    };
    const Case cases[] = {
        {false, true, false}, {true, true, false}, {true, false, false}, {false, false, true}, {true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "chase " << c.chaseOn << " visible " << c.visible << " pointer "
                                        << c.pointerOnStrip);
        ChaseNormalApp();
        chase = c.chaseOn;
        c.visible ? window->Show() : window->Hide();
        desk.cursor = c.pointerOnStrip ? platform::PixelPoint{101, 101} : platform::PixelPoint{900, 700};
        desk.screenSaver = true;
        state = SavedAt(4500, 3000);
        desc.leftTw = 1500;
        desc.topTw = 1500;
        Clear();
        for (int i = 0; i < 3; ++i) Tick();
        EXPECT_EQ(tk.calls, Calls(3, "move strip -300 -300"));
        EXPECT_EQ(desk.calls, Calls(3, "ScreenSaverRunning"));
        EXPECT_EQ(window->IsVisible(), c.visible);
        EXPECT_EQ(state.savedLeft, 4500);
        EXPECT_EQ(state.savedTop, 3000);
    }
}

TEST_F(PlacementTest, ReturnFromParkingThenHoverAndChaseInTheSameTick) {
    ChaseNormalApp();
    state = SavedAt(4500, 3000);
    desk.screenSaver = true;
    Tick();
    desk.screenSaver = false;
    // The pointer rests where the strip comes back to.
    desk.cursor = {300, 200};
    Clear();
    Tick();
    EXPECT_EQ(tk.calls,
              (Calls{"move strip 4500 3000", "hide strip", "topmost strip", "move strip 9720 1575"}));
    EXPECT_EQ(state.savedLeft, 9720);
    EXPECT_EQ(state.savedTop, 1575);
    EXPECT_FALSE(state.busy);
}

TEST_F(PlacementTest, ReturnFromParkingWithChaseOffKeepsThePlaceBeforeIt) {
    state = SavedAt(4500, 3000);
    // A chase-off tick records the place, parking leaves the record alone.
    desc.leftTw = 2000;
    desc.topTw = 1000;
    Tick();
    desk.screenSaver = true;
    Tick();
    Tick();
    desk.screenSaver = false;
    Clear();
    Tick();
    EXPECT_EQ(Moves(), Calls{"move strip 2000 1000"});
    Clear();
    Tick();
    EXPECT_TRUE(Moves().empty());
}

TEST_F(PlacementTest, OnlyATopOfExactlyMinus300CountsAsParked) {
    struct Case {
        double top;
        bool parked;
    };
    const Case cases[] = {{-300, true}, {-299.5, false}, {-300.5, false}, {-301, false}, {300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        state = SavedAt(100, 200);
        desc.leftTw = 2000;
        desc.topTw = c.top;
        Clear();
        Tick();
        EXPECT_EQ(Moves(), c.parked ? Calls{"move strip 100 200"} : Calls{});
    }
}

TEST_F(PlacementTest, HoverZoneIsInclusiveAndLeavesTheGripEndOut) {
    // Strip at (1500, 1500) twips = pixel (100, 100). The zone runs to
    // 1500 + 87 * 15 - 90 = 2715 (pixel 181) and 1500 + 18 * 15 = 1770
    // (pixel 118).
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {
        {100, 100, true},  {99, 100, false},  {100, 99, false},  {181, 118, true},
        {182, 110, false}, {186, 110, false}, {140, 119, false}, {140, 110, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        window->Show();
        desk.cursor = {c.x, c.y};
        Clear();
        Tick();
        EXPECT_EQ(window->IsVisible(), !c.inside);
        EXPECT_EQ(tk.calls, c.inside ? (Calls{"hide strip", "topmost strip"}) : Calls{});
    }
}

// The zone is the 96-dpi one in twips, so it covers as much of the strip
// at any dpi: at 192 dpi the strip of 1380 twips is 184 pixels wide and the
// zone 162 of them, not 75.
TEST_F(PlacementTest, HoverZoneGrowsWithTheStripAboveNinetySixDpi) {
    struct Case {
        int dpi;
        platform::PixelPoint topLeft, bottomRight;
    };
    // Strip at (1500, 1500) twips; the zone's far corner at (2715, 1770).
    const Case cases[] = {
        {96, {100, 100}, {181, 118}},
        {120, {125, 125}, {226, 147}},
        {144, {150, 150}, {271, 177}},
        {192, {200, 200}, {362, 236}},
    };
    for (const auto& c : cases) {
        tpx = tpy = 1440.0 / c.dpi;
        const struct {
            platform::PixelPoint at;
            bool inside;
        } points[] = {
            {c.topLeft, true},
            {c.bottomRight, true},
            {{c.topLeft.x - 1, c.topLeft.y}, false},
            {{c.topLeft.x, c.topLeft.y - 1}, false},
            {{c.bottomRight.x + 1, c.topLeft.y}, false},
            {{c.topLeft.x, c.bottomRight.y + 1}, false},
        };
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << p.at.x << "," << p.at.y);
            window->Show();
            desk.cursor = p.at;
            Tick();
            EXPECT_EQ(window->IsVisible(), !p.inside);
        }
    }
}

TEST_F(PlacementTest, VisibilityChangesOnlyWhenThePointerCrossesTheZone) {
    desk.cursor = {120, 105};
    Tick();
    Tick();
    desk.cursor = {900, 700};
    Tick();
    Tick();
    EXPECT_EQ(tk.calls, (Calls{"hide strip", "topmost strip", "show strip"}));
}

TEST_F(PlacementTest, HiddenStripStillFollowsTheActiveWindow) {
    ChaseNormalApp();
    desk.cursor = {120, 105};
    Tick();
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(Moves(), Calls{"move strip 9720 1575"});
}

TEST_F(PlacementTest, ChaseOffRecordsThePositionRoundedHalfToEven) {
    struct Case {
        double left, top;
        std::int32_t savedLeft, savedTop;
    };
    const Case cases[] = {
        {100.5, 101.5, 100, 102}, {2.5, 3.5, 2, 4}, {-0.5, -1.5, 0, -2}, {7.49, 7.51, 7, 8}, {4000, -2, 4000, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
        desc.leftTw = c.left;
        desc.topTw = c.top;
        Clear();
        Tick();
        EXPECT_EQ(state.savedLeft, c.savedLeft);
        EXPECT_EQ(state.savedTop, c.savedTop);
        EXPECT_TRUE(tk.calls.empty());
        EXPECT_EQ(desk.calls, (Calls{"ScreenSaverRunning", "Monitors", "CursorPos"}));
    }
}

TEST_F(PlacementTest, BusyTickOnlyRecordsAndKeepsTheFlag) {
    ChaseNormalApp();
    state.busy = true;
    desc.leftTw = 333;
    desc.topTw = 444;
    Tick();
    EXPECT_TRUE(Moves().empty());
    EXPECT_EQ(DeskCount("WorkArea"), 0);
    EXPECT_EQ(state.savedLeft, 333);
    EXPECT_EQ(state.savedTop, 444);
    EXPECT_TRUE(state.busy);
}

TEST_F(PlacementTest, ShellWindowsAndTheStripAreNotChased) {
    desk.shellParts[20] = ShellPart::Desktop;
    desk.shellParts[21] = ShellPart::Taskbar;
    desk.shellParts[23] = ShellPart::StartMenu;
    desk.shellParts[22] = ShellPart::Other;
    struct Case {
        WindowHandle foreground;
        bool chased;
    };
    const Case cases[] = {
        {kStrip, false},
        {20, false},
        {21, false},
        {23, false},
        {22, true},
        {kApp, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.foreground);
        chase = true;
        desk.foreground = c.foreground;
        desk.placements[c.foreground] = Placement(kNormal, {100, 100, 800, 600});
        state = {};
        Clear();
        Tick();
        EXPECT_EQ(Moves(), c.chased ? Calls{"move strip 9720 1575"} : Calls{});
        EXPECT_FALSE(state.busy);
    }
}

TEST_F(PlacementTest, ShellTestUsesTheActiveWindowNotItsRoot) {
    ChaseNormalApp();
    desk.shellParts[20] = ShellPart::Desktop;
    desk.foreground = 30;
    desk.parents[30] = 20;
    desk.placements[20] = Placement(kNormal, {100, 100, 800, 600});
    Tick();
    EXPECT_EQ(Moves(), Calls{"move strip 9720 1575"});
}

TEST_F(PlacementTest, OwnedDialogTakesTheOwnersPlacement) {
    ChaseNormalApp();
    desk.foreground = 40;
    desk.parents[40] = 41;
    desk.parents[41] = kApp;
    desk.placements[40] = Placement(kNormal, {0, 0, 300, 200});
    Tick();
    EXPECT_EQ(DeskCount("PlacementOf"), 1);
    EXPECT_EQ(DeskCount("PlacementOf 10"), 1);
    EXPECT_EQ(Moves(), Calls{"move strip 9720 1575"});
}

TEST_F(PlacementTest, RootWindowWalksTheParentChain) {
    struct Case {
        const char* name;
        std::vector<std::pair<WindowHandle, WindowHandle>> parents;
        WindowHandle start, root;
    };
    const Case cases[] = {
        {"zero", {}, 0, 0},
        {"no parent", {}, 5, 5},
        {"chain", {{5, 6}, {6, 7}}, 5, 7},
        {"own parent", {{5, 5}}, 5, 5},
        {"negative parent", {{5, 6}, {6, -3}}, 5, 6},
        {"negative start", {{-4, 6}}, -4, 6},
        {"cycle", {{5, 6}, {6, 7}, {7, 5}}, 5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeDesktop d;
        for (const auto& [child, parent] : c.parents) d.parents[child] = parent;
        EXPECT_EQ(GetRootWindow(d, c.start), c.root);
    }
}

// An owner chain deeper than anyone builds, or a ring a client set up, is
// followed only so far: each tick asks the same few windows, whatever the
// chain's length.
TEST_F(PlacementTest, RootWindowOfAVeryLongChainOrRingIsBounded) {
    struct Case {
        const char* name;
        WindowHandle windows;
        bool ring;
    };
    const Case cases[] = {{"depth 20", 21, false}, {"ring of 3000", 3000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeDesktop d;
        for (WindowHandle w = 1; w < c.windows; ++w) d.parents[w] = w + 1;
        if (c.ring) d.parents[c.windows] = 1;
        for (int tick = 0; tick < 3; ++tick) {
            d.calls.clear();
            EXPECT_EQ(GetRootWindow(d, 1), 1 + kOwnerChainLimit);
            EXPECT_EQ(d.calls.size(), static_cast<std::size_t>(kOwnerChainLimit));
        }
    }
    // A chain just within the limit still reaches its top.
    fake::FakeDesktop d;
    for (WindowHandle w = 1; w < kOwnerChainLimit; ++w) d.parents[w] = w + 1;
    EXPECT_EQ(GetRootWindow(d, 1), kOwnerChainLimit);
}

TEST_F(PlacementTest, NoPositiveRootSkipsTheChaseStep) {
    for (const WindowHandle f : {WindowHandle{0}, WindowHandle{-5}}) {
        SCOPED_TRACE(f);
        ChaseNormalApp();
        desk.foreground = f;
        desk.placements[f] = Placement(kNormal, {100, 100, 800, 600});
        Clear();
        Tick();
        EXPECT_TRUE(Moves().empty());
        EXPECT_EQ(DeskCount("ShellPartOf"), 0);
        EXPECT_EQ(DeskCount("PlacementOf"), 0);
        EXPECT_FALSE(state.busy);
    }
}

TEST_F(PlacementTest, NormalTargetSitsLeftOfTheCaptionButtons) {
    struct Case {
        const char* name;
        PixelRect workArea;
        PixelRect normal;
        std::int32_t caption;
        std::int16_t dx, dy;
        std::string move;
    };
    const Case cases[] = {
        // 15 * (800 - 57 - 95), 15 * (100 + 5)
        {"plain", {0, 0, 1024, 768}, {100, 100, 800, 600}, 19, 0, 0, "move strip 9720 1575"},
        {"offsets", {0, 0, 1024, 768}, {100, 100, 800, 600}, 19, 3, -2, "move strip 9765 1545"},
        // Workspace coordinates start at the work area's corner.
        {"work area shifted", {50, 40, 1024, 768}, {100, 100, 800, 600}, 19, 0, 0, "move strip 10470 2175"},
        {"caption 25", {0, 0, 1024, 768}, {100, 100, 800, 600}, 25, 0, 0, "move strip 9450 1575"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChaseNormalApp();
        desk.workArea = c.workArea;
        desk.placements[kApp] = Placement(kNormal, c.normal);
        desk.captionHeight = c.caption;
        offsetX = c.dx;
        offsetY = c.dy;
        state = {};
        Clear();
        Tick();
        EXPECT_EQ(Moves(), Calls{c.move});
        Clear();
        Tick();
        EXPECT_TRUE(Moves().empty()) << "an unchanged target moves nothing";
        EXPECT_EQ(DeskCount("ShellPartOf 10"), 1) << "the shell is asked about the window on every step";
    }
}

// The gaps left of the caption buttons and below the frame's top are the
// 96-dpi design's pixels; the caption's height is the system's own, already
// in the screen's pixels.
TEST_F(PlacementTest, ChaseGapsGrowWithTheDpi) {
    struct Case {
        int dpi;
        std::int32_t caption;
        std::string move;
    };
    const Case cases[] = {
        // 15 * (800 - 3 * 19) - 95 * 15, 15 * 100 + 5 * 15
        {96, 19, "move strip 9720 1575"},
        {120, 24, "move strip 7311 1275"},
        {144, 29, "move strip 5705 1075"},
        // 496 pixels: 190 left of the caption buttons, 10 below the top
        {192, 38, "move strip 3720 825"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        ChaseNormalApp();
        tpx = tpy = 1440.0 / c.dpi;
        desk.captionHeight = c.caption;
        state = {};
        Clear();
        Tick();
        EXPECT_EQ(Moves(), Calls{c.move});
    }
}

// The options dialog, the chooser and the about box, and any box that one of
// them or the strip owns, are the program's own: chasing them would cover
// the caption the user is about to use. A window that is not (or no longer)
// one of them is chased as any other.
TEST_F(PlacementTest, TheProgramsOwnWindowsAreNotChased) {
    platform::WindowDesc dialogDesc;
    dialogDesc.name = "dialog";
    const auto dialog = tk.CreateWindow(dialogDesc, events);
    constexpr WindowHandle kDialog = 50, kBoxOfDialog = 51, kBoxOfStrip = 52;
    desk.handles[dialog.get()] = kDialog;
    desk.parents[kBoxOfDialog] = kDialog;
    desk.parents[kBoxOfStrip] = kStrip;
    struct Case {
        WindowHandle foreground;
        bool dialogOpen;
        bool chased;
    };
    const Case cases[] = {
        {kDialog, true, false},      {kBoxOfDialog, true, false}, {kBoxOfStrip, true, false},
        {kBoxOfStrip, false, false}, {kDialog, false, true},      {kApp, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.foreground << (c.dialogOpen ? " open" : " closed"));
        ChaseNormalApp();
        desk.foreground = c.foreground;
        for (const WindowHandle w : {kDialog, kStrip, kApp})
            desk.placements[w] = Placement(kNormal, {100, 100, 800, 600});
        ownWindows = c.dialogOpen ? std::vector<platform::Window*>{dialog.get()} : std::vector<platform::Window*>{};
        state = {};
        Clear();
        Tick();
        EXPECT_EQ(Moves(), c.chased ? Calls{"move strip 9720 1575"} : Calls{});
    }
}

TEST_F(PlacementTest, ClampedTargetStaysPutUntilTheTargetChanges) {
    struct Case {
        const char* name;
        PixelRect normal;
        std::string move;
        std::int32_t savedLeft, savedTop;
    };
    const Case cases[] = {
        // x = 15 * (50 - 152) < 0; y = 15 * (-20 + 5) < 0
        {"left and top", {-300, -20, 50, 300}, "move strip 0 0", -1530, -225},
        // Right limit 15 * 1024 - 1370, bottom limit 15 * 768 - 240.
        {"right and bottom", {900, 760, 1200, 900}, "move strip 13990 11280", 15720, 11475},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChaseNormalApp();
        desk.placements[kApp] = Placement(kNormal, c.normal);
        state = {};
        Clear();
        Tick();
        EXPECT_EQ(Moves(), Calls{c.move});
        EXPECT_EQ(state.savedLeft, c.savedLeft);
        EXPECT_EQ(state.savedTop, c.savedTop);
        Clear();
        Tick();
        EXPECT_TRUE(Moves().empty());
        desk.placements[kApp].normal.right += 1;
        Clear();
        Tick();
        EXPECT_EQ(Moves().size(), 1u);
    }
}

TEST_F(PlacementTest, DraggedStripStaysWhereDroppedUntilTheWindowMoves) {
    ChaseNormalApp();
    Tick();
    window->Move(500, 600);
    Clear();
    Tick();
    EXPECT_TRUE(Moves().empty());
    EXPECT_EQ(desc.leftTw, 500);
    desk.placements[kApp].normal.top += 1;
    Tick();
    EXPECT_EQ(Moves(), Calls{"move strip 9720 1590"});
}

TEST_F(PlacementTest, MaximizedTargetIsTheWorkAreasTopRight) {
    ChaseNormalApp();
    desk.workArea = {0, 30, 1280, 1024};
    desk.placements[kApp] = Placement(kMaximised, {100, 100, 800, 600});
    offsetX = 50;
    offsetY = -50;
    Tick();
    // 15 * 1280 - 60 * 19 - 1400, 15 * 30
    EXPECT_EQ(Moves(), Calls{"move strip 16660 450"});
    EXPECT_EQ(state.savedLeft, 16660);
    EXPECT_EQ(state.savedTop, 450);
    Clear();
    Tick();
    EXPECT_TRUE(Moves().empty());
}

TEST_F(PlacementTest, OtherWindowStatesLeaveTheStripAlone) {
    struct Case {
        const char* name;
        std::optional<WindowPlacement> placement;
    };
    const Case cases[] = {
        {"minimised", Placement(WindowState::Minimised, {100, 100, 800, 600})},
        {"a placement the system cannot tell", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChaseNormalApp();
        desk.placements.clear();
        if (c.placement) desk.placements[kApp] = *c.placement;
        state = SavedAt(7, 8);
        Clear();
        Tick();
        EXPECT_TRUE(Moves().empty());
        EXPECT_EQ(state.savedLeft, 7);
        EXPECT_EQ(state.savedTop, 8);
        EXPECT_FALSE(state.busy);
    }
}

TEST_F(PlacementTest, TargetBetweenWholeTwipsNeverEqualsTheSavedPosition) {
    // At 12.5 twips per pixel the target x = 12.5 * (802 - 57) - 95 * 15 =
    // 7887.5 is never a whole number, so the exact comparison sends a move
    // on every tick.
    ChaseNormalApp();
    tpx = 12.5;
    desk.placements[kApp] = Placement(kNormal, {100, 100, 802, 600});
    Tick();
    Tick();
    EXPECT_EQ(Moves(), (Calls{"move strip 7888 1575", "move strip 7888 1575"}));
    EXPECT_EQ(state.savedLeft, 7888);
}

// A tick that reports itself settled promises that the next one, with the
// same answers, would change nothing: the Linux program then stops ticking
// until something changes, so a tick that acted may settle only when what it
// did needs no second look. Each case runs ticks with unchanged answers and
// lists which ticks report settled; after each one that does, the next tick
// must make no call to the strip.
TEST_F(PlacementTest, SettledOnlyWhenTheNextTickWouldChangeNothing) {
    struct Case {
        const char* name;
        void (*setUp)(PlacementTest&);
        std::vector<bool> settled;
    };
    const Case cases[] = {
        {"idle, chase off", [](PlacementTest&) {}, {true, true}},
        // The first tick records the dropped place; the next finds it as it is.
        {"dragged with chase off", [](PlacementTest& t) { t.state.savedLeft = 1; }, {true, true}},
        {"pointer arrives", [](PlacementTest& t) { t.desk.cursor = {120, 105}; }, {true, true}},
        {"pointer leaves a hidden strip", [](PlacementTest& t) { t.window->Hide(); }, {true, true}},
        {"chase moves once", [](PlacementTest& t) { t.ChaseNormalApp(); }, {true, true, true}},
        {"chase to a target already reached",
         [](PlacementTest& t) {
             t.ChaseNormalApp();
             t.state.savedLeft = 9720;
             t.state.savedTop = 1575;
         },
         {true}},
        {"maximized", [](PlacementTest& t) {
             t.ChaseNormalApp();
             t.desk.placements[kApp] = Placement(kMaximised, {100, 100, 800, 600});
         }, {true, true}},
        // The move puts the strip's hover zone under a pointer that stays:
        // the next tick hides it.
        {"chase moves the strip under the pointer", [](PlacementTest& t) {
             t.ChaseNormalApp();
             t.desk.cursor = {660, 110};
         }, {false, true, true}},
        // Parking repeats its move on every tick while the saver runs.
        {"screen saver", [](PlacementTest& t) { t.desk.screenSaver = true; }, {false, false, false}},
        {"back from parking", [](PlacementTest& t) { t.desc.topTw = kParkedTw; }, {true, true}},
        // A target between whole twips never matches the saved one.
        {"target between twips", [](PlacementTest& t) {
             t.ChaseNormalApp();
             t.tpx = 12.5;
             t.desk.placements[kApp] = Placement(kNormal, {100, 100, 802, 600});
         }, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        desk.placements.clear();
        desk.foreground = 0;
        desk.screenSaver = false;
        state = {};
        state.savedLeft = 1500;
        state.savedTop = 1500;
        chase = false;
        tpx = 15;
        c.setUp(*this);
        bool lastSettled = false;
        for (std::size_t i = 0; i < c.settled.size(); ++i) {
            const std::size_t calls = tk.calls.size();
            const std::int32_t savedLeft = state.savedLeft, savedTop = state.savedTop;
            const bool settled = Tick();
            EXPECT_EQ(settled, c.settled[i]) << "tick " << i + 1;
            if (lastSettled) {
                EXPECT_EQ(tk.calls.size(), calls) << "tick " << i + 1 << " acted after a settled one";
                EXPECT_EQ(state.savedLeft, savedLeft) << "tick " << i + 1;
                EXPECT_EQ(state.savedTop, savedTop) << "tick " << i + 1;
            }
            lastSettled = settled;
        }
    }
    // The played-back tick asks the desktop nothing: every answer of a
    // settled tick after a move was asked once.
    SetUp();
    desk.placements.clear();
    state = {};
    tpx = 15;
    ChaseNormalApp();
    ASSERT_TRUE(Tick());
    ASSERT_EQ(Moves(), Calls{"move strip 9720 1575"});
    EXPECT_EQ(DeskCount("ForegroundWindow"), 1);
    EXPECT_EQ(DeskCount("PlacementOf"), 1);
}

// Two monitors: 1280 x 1024 with a 30-pixel panel at the bottom, and a
// 1920 x 1080 one to its right whose top is 56 pixels higher. A window's
// targets and limits come from the monitor that holds it; with one monitor
// they are the screen's, as every test above shows.
TEST_F(PlacementTest, ChaseOnTwoMonitorsUsesTheMonitorOfTheWindow) {
    const platform::Monitor left{{0, 0, 1280, 1024}, {0, 0, 1280, 994}};
    const platform::Monitor right{{1280, -56, 3200, 1024}, {1280, -56, 3200, 1024}};
    struct Case {
        const char* what;
        platform::Monitor monitor;
        WindowState state;
        PixelRect normal;
        const char* move;
    };
    const Case cases[] = {
        // 4 captions of 19 px and 1400 twips left of the work area's right.
        {"maximised on the left: its top right", left, kMaximised, {0, 0, 10, 10}, "move strip 16660 0"},
        {"maximised on the right: its top right, above the left's top", right, kMaximised, {0, 0, 10, 10},
         "move strip 45460 -840"},
        {"normal near the right monitor's right edge: not held on the left", right, kNormal, {2000, 100, 3190, 600},
         "move strip 45570 1575"},
        {"normal at the right monitor's top, above 0", right, kNormal, {2000, -50, 3000, 600}, "move strip 42720 -675"},
        {"normal past the right monitor's right edge: held at its limit", right, kNormal, {2000, 100, 3300, 600},
         "move strip 46630 1575"},
        {"normal low on the left: held above the left's panel", left, kNormal, {100, 1000, 800, 1020},
         "move strip 9720 14670"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        chase = true;
        desk.workArea = left.work;
        desk.monitors = {left, right};
        desk.foreground = kApp;
        desk.placements[kApp] = Placement(c.state, c.normal);
        desk.windowMonitors[kApp] = c.monitor;
        state = SavedAt(0, 0);
        state.monitors = desk.monitors;
        state.monitorsSeen = true;
        Clear();
        Tick();
        EXPECT_EQ(Moves(), Calls{c.move});
        EXPECT_EQ(DeskCount("MonitorOf 10"), 1);
    }
}

// At 192 dpi a 19-pixel caption is 9.5 of the toolkit's pixels: the target
// keeps the half, which the whole-pixel caption would lose (three device
// pixels for four captions).
TEST_F(PlacementTest, MaximizedTargetKeepsAHalfPixelCaption) {
    chase = true;
    desk.workArea = {0, 0, 512, 384};
    desk.foreground = kApp;
    desk.placements[kApp] = Placement(kMaximised, {0, 0, 10, 10});
    desk.captionHeight = 9.5;
    Tick();
    EXPECT_EQ(Moves(), Calls{"move strip 5710 0"});
}

}  // namespace
}  // namespace hemu
