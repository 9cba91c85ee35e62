#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_platform.h"
#include "settings/ini_text.h"
#include "strip/placement.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using platform::Monitor;
using platform::PixelPoint;
using platform::WindowHandle;
using platform::WindowPlacement;
using platform::WindowState;

constexpr WindowHandle kStrip = 1;
constexpr WindowHandle kApp = 10;
constexpr Monitor kLeftMonitor{{0, 0, 1024, 768}, {0, 0, 1024, 740}};
constexpr Monitor kRightMonitor{{1024, 0, 2048, 768}, {1024, 0, 2048, 768}};
// On the strip at its place in the fixture, and away from it.
constexpr PixelPoint kOnStrip{101, 101};
constexpr PixelPoint kAway{900, 700};

// The placement tick on the fake desktop: a strip at (1500, 1500) twips on
// the left of two monitors, and one application window, active and full
// screen on the left one, that a case can move or make normal.
struct FullScreenDesk {
    FullScreenDesk() {
        desc.name = "strip";
        desc.leftTw = 1500;
        desc.topTw = 1500;
        desc.widthTw = 1305;
        desc.heightTw = 270;
        window = tk.CreateWindow(desc, events);
        window->Show();
        desk.handles[window.get()] = kStrip;
        desk.monitors = {kLeftMonitor, kRightMonitor};
        desk.cursor = kAway;
        desk.foreground = kApp;
        FullScreenOn(kLeftMonitor);
        // The monitors as the strip was last brought into view on.
        state.monitors = desk.monitors;
        state.monitorsSeen = true;
        state.savedLeft = 1500;
        state.savedTop = 1500;
    }

    void FullScreenOn(const Monitor& m) {
        desk.windowMonitors[kApp] = m;
        desk.placements[kApp] = {WindowState::Normal, {m.bounds.left, 0, m.bounds.right, m.bounds.bottom}, true};
    }
    void FullScreenEnds() { desk.placements[kApp] = {WindowState::Normal, {100, 100, 800, 600}, false}; }
    bool Tick() { return PlacementTick(state, {desk, *window, desc, chase, 0, 0, 15, 15, mark}); }
    bool Visible() const { return window->IsVisible(); }
    Calls Moves() const { return CallsStartingWith(tk.calls, "move "); }
    bool OnRightMonitor() const { return desc.leftTw >= 15 * 1024; }

    fake::FakeToolkit tk;
    fake::FakeDesktop desk;
    platform::WindowDesc desc;
    platform::WindowEvents events;
    std::unique_ptr<platform::Window> window;
    PlacementState state;
    bool chase = false;
    bool mark = true;
};

TEST(FullScreenTick, WhoseFullScreenWindowHidesTheStrip) {
    struct Case {
        const char* name;
        bool fullScreen;
        bool mark;
        bool chase;
        bool pointerOnStrip;
        bool onOtherMonitor;
        bool visible;
    };
    const Case cases[] = {
        {"full screen on the strip's monitor", true, true, false, false, false, false},
        {"the mark off", true, false, false, false, false, true},
        {"no full screen", false, true, false, false, false, true},
        {"full screen on the other monitor", true, true, false, false, true, true},
        // The chase step carries the strip to the window it follows.
        {"chase, full screen on the other monitor", true, true, true, false, true, false},
        {"chase, full screen on the strip's monitor", true, true, true, false, false, false},
        {"chase, the mark off", true, false, true, false, false, true},
        {"the pointer on the strip, no full screen", false, true, false, true, false, false},
        {"the pointer on the strip, the mark off", true, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FullScreenDesk s;
        s.mark = c.mark;
        s.chase = c.chase;
        s.desk.cursor = c.pointerOnStrip ? kOnStrip : kAway;
        if (c.fullScreen)
            s.FullScreenOn(c.onOtherMonitor ? kRightMonitor : kLeftMonitor);
        else
            s.FullScreenEnds();
        // A second tick sees the strip where a chase step put it.
        s.Tick();
        s.Tick();
        EXPECT_EQ(s.Visible(), c.visible);
        // Only the pointer's hiding asks for the top-most band again: asked
        // for over a full-screen window, it could take that window's
        // activation.
        EXPECT_EQ(CallsStartingWith(s.tk.calls, "topmost ").empty(), !c.pointerOnStrip);
        if (!c.chase) {
            EXPECT_TRUE(s.Moves().empty()) << "hiding moves nothing";
            EXPECT_EQ(s.state.savedLeft, 1500);
            EXPECT_EQ(s.state.savedTop, 1500);
        }
        if (c.chase && c.fullScreen) {
            EXPECT_EQ(s.OnRightMonitor(), c.onOtherMonitor);
        }
    }
}

TEST(FullScreenTick, TheStripShowsWhenFullScreenEndsUnlessThePointerRestsOnIt) {
    for (const bool pointerStays : {false, true}) {
        SCOPED_TRACE(pointerStays ? "the pointer on the strip" : "the pointer away");
        FullScreenDesk s;
        s.Tick();
        ASSERT_FALSE(s.Visible());
        s.desk.cursor = pointerStays ? kOnStrip : kAway;
        s.Tick();
        s.FullScreenEnds();
        s.Tick();
        EXPECT_EQ(s.Visible(), !pointerStays);
        s.desk.cursor = kAway;
        s.Tick();
        EXPECT_TRUE(s.Visible()) << "once the pointer leaves";
        EXPECT_EQ(CallsStartingWith(s.tk.calls, "show "), (Calls{"show strip", "show strip"}))
            << "shown at the start and once again";
        EXPECT_EQ(s.Moves(), Calls{});
    }
}

TEST(FullScreenTick, ChangingTheMarkActsOnTheNextTick) {
    FullScreenDesk s;
    s.Tick();
    ASSERT_FALSE(s.Visible());
    // Each acts at once, and the tick after it would find nothing to do.
    s.mark = false;
    EXPECT_TRUE(s.Tick());
    EXPECT_TRUE(s.Visible());
    s.mark = true;
    EXPECT_TRUE(s.Tick());
    EXPECT_FALSE(s.Visible());
}

// The screen saver's parking wins: a parked strip stays parked, hidden or
// not, and comes back to the user's place still hidden while the full-screen
// window lasts.
TEST(FullScreenTick, ParkingWinsAndTheStripComesBackHiddenToItsPlace) {
    for (const bool chaseOn : {false, true}) {
        SCOPED_TRACE(chaseOn ? "chase" : "no chase");
        FullScreenDesk s;
        s.chase = chaseOn;
        s.Tick();
        ASSERT_FALSE(s.Visible());
        const std::int32_t left = s.state.savedLeft, top = s.state.savedTop;

        s.desk.screenSaver = true;
        s.Tick();
        s.FullScreenEnds();
        s.Tick();
        EXPECT_TRUE(IsParked(s.desc.topTw));
        EXPECT_FALSE(s.Visible()) << "a parked strip is not shown";
        EXPECT_EQ(s.state.savedLeft, left);
        EXPECT_EQ(s.state.savedTop, top);

        s.FullScreenOn(kLeftMonitor);
        s.desk.screenSaver = false;
        s.tk.calls.clear();
        s.Tick();
        EXPECT_FALSE(IsParked(s.desc.topTw));
        EXPECT_EQ(s.desc.leftTw, left);
        EXPECT_EQ(s.desc.topTw, top);
        EXPECT_FALSE(s.Visible()) << "the full-screen window is still there";
        EXPECT_EQ(CallsStartingWith(s.tk.calls, "show "), Calls{});

        s.FullScreenEnds();
        s.Tick();
        EXPECT_TRUE(s.Visible());
        EXPECT_FALSE(IsParked(s.state.savedTop));
    }
}

TEST(FullScreenTick, AHiddenStripSettlesAndTheActiveWindowIsAskedOnce) {
    FullScreenDesk s;
    s.chase = true;
    s.Tick();
    ASSERT_FALSE(s.Visible());
    s.Tick();
    s.desk.calls.clear();
    EXPECT_TRUE(s.Tick()) << "nothing changes while the full-screen window lasts";
    EXPECT_EQ(std::ranges::count(s.desk.calls, std::string("ForegroundWindow")), 1);
    EXPECT_EQ(CallsStartingWith(s.desk.calls, "PlacementOf"), Calls{"PlacementOf 10"});
    s.FullScreenEnds();
    s.tk.calls.clear();
    EXPECT_TRUE(s.Tick()) << "shown, and nothing left for the next tick";
    EXPECT_TRUE(s.Visible());
    EXPECT_EQ(s.tk.calls, (Calls{"show strip", "move strip 9720 1575"}));
}

// The shell and the strip itself are never a full-screen window, nor is a
// window the desktop cannot place.
TEST(FullScreenTick, OnlyAnApplicationsWindowCounts) {
    struct Case {
        const char* name;
        WindowHandle foreground;
        std::optional<platform::ShellPart> part;
        bool placed;
    };
    const Case cases[] = {
        {"the desktop", 20, platform::ShellPart::Desktop, true},
        {"the taskbar", 21, platform::ShellPart::Taskbar, true},
        {"the strip", kStrip, std::nullopt, true},
        {"no placement", 22, std::nullopt, false},
        {"none", 0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FullScreenDesk s;
        s.desk.foreground = c.foreground;
        if (c.part) s.desk.shellParts[c.foreground] = *c.part;
        if (c.placed) s.desk.placements[c.foreground] = {WindowState::Normal, {0, 0, 1024, 768}, true};
        s.Tick();
        EXPECT_TRUE(s.Visible());
    }
}

// ---- The program ------------------------------------------------------------

class FullScreenAppTest : public AppTest {
protected:
    void SetUp() override { UseTwoInterfaces(); }
    void MakeFullScreen(bool on) {
        fake.desktop.foreground = kApp;
        fake.desktop.placements[kApp] = {WindowState::Normal, {0, 0, 1024, 768}, on};
    }
    bool StripShown() { return Window("strip").IsVisible(); }
};

TEST_F(FullScreenAppTest, TheStoredMarkReadsOnUnlessItIsZero) {
    struct Case {
        const char* ini;
        bool on;
    };
    const Case cases[] = {
        {"", true},
        {"[Check]\r\nTaskDisp=0\r\n", true},
        {"[Check]\r\nFullScreenHide=0\r\n", false},
        {"[Check]\r\nFullScreenHide= 0\r\n", false},
        {"[Check]\r\nFullScreenHide=1\r\n", true},
        {"[Check]\r\nFullScreenHide=5\r\n", true},
        {"[Check]\r\nFullScreenHide=off\r\n", true},
        {"[Check]\r\nFullScreenHide=\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        fake.files.files.clear();
        ASSERT_TRUE(StartApp(c.ini));
        EXPECT_EQ(MenuChecked("hideInFullScreen"), c.on);
        EXPECT_EQ(CurrentSettings().hideInFullScreen, c.on);
        app.reset();
    }
}

// Where the file holds the other keys of "Check", only the mark changes;
// where it lacks them, as after a first start, they come before it.
TEST_F(FullScreenAppTest, TheMenuMarkIsSavedSoonAfterTheOtherCheckKeysAndReadBackAtTheNextStart) {
    const char* later = "[Check]\r\nTaskDisp=0\r\nSoeAve= 20\r\nbps= 1\r\nFullScreenHide=1\r\n";
    for (const char* ini : {"", later}) {
        SCOPED_TRACE(*ini ? "a later run" : "a first run");
        fake.files.files.clear();
        ASSERT_TRUE(StartApp(ini));
        StopSamplingTicks();
        ASSERT_TRUE(MenuChecked("hideInFullScreen"));
        fake.toolkit.menuChoices.push_back("hideInFullScreen");
        app->ShowPopupMenu();
        EXPECT_FALSE(MenuChecked("hideInFullScreen"));
        const std::string before = IniText();
        fake.toolkit.Advance(Application::kUserSaveGapMs);
        EXPECT_TRUE(IniHasLine("FullScreenHide=0"));
        if (*ini) {
            EXPECT_EQ(IniText(), *IniSetValue(before, "Check", "FullScreenHide", "0")) << "the one key changed";
        }

        app->RunMenuCommand(MenuCommand::End);
        const std::string text = IniText();
        const auto taskDisp = text.find("TaskDisp="), soeAve = text.find("SoeAve="), bps = text.find("bps=");
        const auto mark = text.find("FullScreenHide=0");
        ASSERT_NE(mark, std::string::npos);
        EXPECT_LT(taskDisp, soeAve);
        EXPECT_LT(soeAve, bps);
        EXPECT_LT(bps, mark) << text;
        EXPECT_LT(mark, text.find("\r\n[", bps)) << "in \"Check\"";
        app.reset();

        ASSERT_TRUE(StartApp());
        EXPECT_FALSE(MenuChecked("hideInFullScreen"));
        app->RunMenuCommand(MenuCommand::ToggleHideInFullScreen);
        app->RunMenuCommand(MenuCommand::End);
        EXPECT_TRUE(IniHasLine("FullScreenHide=1"));
        app.reset();
    }
}

TEST_F(FullScreenAppTest, TheTickHidesTheStripAndTheMarkOffShowsIt) {
    ASSERT_TRUE(StartApp("[TimeInterval]\r\nTime1=0\r\n[Coord]\r\ncd-x= 4500\r\ncd-y= 3000\r\n"));
    StopSamplingTicks();
    ASSERT_TRUE(StripShown());
    MakeFullScreen(true);
    app->PlacementTick();
    EXPECT_FALSE(StripShown());

    app->RunMenuCommand(MenuCommand::ToggleHideInFullScreen);
    EXPECT_EQ(app->PlacementTimer().Interval(), kPlacementIntervalMs);
    app->PlacementTick();
    EXPECT_TRUE(StripShown()) << "with the mark off it stays";

    app->RunMenuCommand(MenuCommand::ToggleHideInFullScreen);
    app->PlacementTick();
    EXPECT_FALSE(StripShown());
    MakeFullScreen(false);
    app->PlacementTick();
    EXPECT_TRUE(StripShown());
    EXPECT_EQ(CurrentSettings().leftTw, 4500);
    EXPECT_EQ(CurrentSettings().topTw, 3000);
}

// The place stored at the end is the user's, whatever hid or parked the
// strip last.
TEST_F(FullScreenAppTest, ThePlaceSavedIsNeverAHiddenOrParkedOne) {
    ASSERT_TRUE(StartApp("[TimeInterval]\r\nTime1=0\r\n[Coord]\r\ncd-x= 4500\r\ncd-y= 3000\r\n"));
    StopSamplingTicks();
    MakeFullScreen(true);
    app->PlacementTick();
    fake.desktop.screenSaver = true;
    app->PlacementTick();
    ASSERT_TRUE(IsParked(Strip().Desc().topTw));
    app->RunMenuCommand(MenuCommand::End);
    EXPECT_TRUE(IniHasLine("cd-x= 4500"));
    EXPECT_TRUE(IniHasLine("cd-y= 3000"));
}

}  // namespace
}  // namespace hemu
