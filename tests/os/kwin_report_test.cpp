#ifndef _WIN32
// The active window as the script inside KWin reports it: the lines' parse,
// and what the placement tick is told as the lines come in.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/linux/kwin_report.h"

namespace {

using hemu::kwin::ActiveWindowState;
using hemu::kwin::ParseReport;
using hemu::kwin::ScriptFor;
using hemu::platform::PixelRect;
using hemu::platform::WindowState;

constexpr std::int32_t kOwnPid = 4242;
const char* const kRed = "window {3ca2a8d3-dd21-45f6-82fc-1a4b2ef00647} 27709 200 50 400 300 0 0";
const char* const kBlue = "window {0b9e3c51-8c1e-4a51-9c53-0d2e2f7f0a11} 311 10 20 100 80 0 0";

TEST(KWinReport, ParsesWindowsAndNone) {
    const auto red = ParseReport(kRed);
    ASSERT_TRUE(red && red->window);
    EXPECT_EQ(red->window->id, "{3ca2a8d3-dd21-45f6-82fc-1a4b2ef00647}");
    EXPECT_EQ(red->window->pid, 27709);
    EXPECT_EQ(red->window->frame, (PixelRect{200, 50, 600, 350}));
    EXPECT_FALSE(red->window->maximised);
    EXPECT_FALSE(red->window->fullScreen);

    const auto maximised = ParseReport("window {a} 0 -8 -8 1040 784 1 0");
    ASSERT_TRUE(maximised && maximised->window);
    EXPECT_EQ(maximised->window->frame, (PixelRect{-8, -8, 1032, 776}));
    EXPECT_TRUE(maximised->window->maximised);
    EXPECT_TRUE(ParseReport("window {a} 1 0 0 1024 768 0 1")->window->fullScreen);

    const auto none = ParseReport("none");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->window);
}

TEST(KWinReport, RefusesWhatIsNoReport) {
    for (const char* line : {
             "",
             "nothing",
             "none extra",
             "window {a} 1 0 0 10 10 0",                // a word short
             "window {a} 1 0 0 10 10 0 0 0",            // a word over
             "window {a} 1 0 0 10.5 10 0 0",            // a fraction
             "window {a} 1 0 0 -10 10 0 0",             // a negative size
             "window {a} -1 0 0 10 10 0 0",             // a negative process
             "window {a} 1 0 0 10 10 2 0",              // a state that is no flag
             "window {a} 1 0 0 10 10 true false",       // the engine's words
             "window {a} 1 99999999999 0 10 10 0 0",    // beyond any screen
             "window {a} 99999999999 0 0 10 10 0 0",    // beyond a process id
             "window {a} 1 0x10 0 10 10 0 0",
         }) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParseReport(line));
    }
}

TEST(KWinReport, FillsInTheScriptsCallBack) {
    const std::string script =
        ScriptFor("var service = \"@SERVICE@\"; var path = \"@PATH@\"; call(\"@SERVICE@\", \"@INTERFACE@\");",
                  ":1.42", "/ActiveWindow", "org.hemu.ActiveWindow");
    EXPECT_EQ(script,
              "var service = \":1.42\"; var path = \"/ActiveWindow\"; call(\":1.42\", \"org.hemu.ActiveWindow\");");
}

// The script in the tree calls back through every name the program fills in.
TEST(KWinReport, TheScriptInTheTreeNamesItsCallBack) {
    std::ifstream in(HEMU_KWIN_SCRIPT);
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    ASSERT_FALSE(script.empty());
    for (const char* name : {"@SERVICE@", "@PATH@", "@INTERFACE@", "\"Report\""}) {
        SCOPED_TRACE(name);
        EXPECT_NE(script.find(name), std::string::npos);
    }
}

TEST(KWinActiveWindow, TellsTheActiveWindowAndItsPlace) {
    ActiveWindowState state(kOwnPid);
    EXPECT_FALSE(state.Heard());
    EXPECT_EQ(state.Active(), 0);

    EXPECT_TRUE(state.Take(kRed));
    EXPECT_TRUE(state.Heard());
    const auto red = state.Active();
    ASSERT_NE(red, 0);
    const PixelRect workArea{0, 30, 1024, 768};
    auto placement = state.PlacementOf(red, workArea);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->state, WindowState::Normal);
    // A normal window's place counts from the work area.
    EXPECT_EQ(placement->normal, (PixelRect{200, 20, 600, 320}));
    EXPECT_EQ(state.FrameOf(red), (PixelRect{200, 50, 600, 350}));
    EXPECT_FALSE(state.PlacementOf(red + 1, workArea));

    // The same report again changes nothing; a move does, and keeps the handle.
    EXPECT_FALSE(state.Take(kRed));
    EXPECT_TRUE(state.Take("window {3ca2a8d3-dd21-45f6-82fc-1a4b2ef00647} 27709 0 0 1024 768 1 0"));
    EXPECT_EQ(state.Active(), red);
    placement = state.PlacementOf(red, workArea);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->state, WindowState::Maximised);
    EXPECT_EQ(placement->normal, (PixelRect{0, 0, 1024, 768}));
    EXPECT_FALSE(placement->fullScreen);

    // Full screen counts as maximised, and says so.
    EXPECT_TRUE(state.Take("window {3ca2a8d3-dd21-45f6-82fc-1a4b2ef00647} 27709 0 0 1024 768 0 1"));
    placement = state.PlacementOf(red, workArea);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->state, WindowState::Maximised);
    EXPECT_TRUE(placement->fullScreen);
}

TEST(KWinActiveWindow, EachActivationIsANewHandle) {
    ActiveWindowState state(kOwnPid);
    state.Take(kRed);
    const auto red = state.Active();
    EXPECT_TRUE(state.Take(kBlue));
    const auto blue = state.Active();
    EXPECT_NE(blue, 0);
    EXPECT_NE(blue, red);
    // The red window asked about after it lost the focus is gone to the tick.
    EXPECT_FALSE(state.PlacementOf(red, {}));
    EXPECT_TRUE(state.Take(kRed));
    EXPECT_NE(state.Active(), blue);
    EXPECT_NE(state.Active(), 0);
}

TEST(KWinActiveWindow, NoneAndOwnWindowsLeaveTheStripAlone) {
    ActiveWindowState state(kOwnPid);
    state.Take(kRed);
    // The window went away and nothing else took the focus.
    EXPECT_TRUE(state.Take("none"));
    EXPECT_EQ(state.Active(), 0);
    EXPECT_FALSE(state.Take("none"));
    state.Take(kRed);
    // The options dialog, or any other window of this program.
    EXPECT_TRUE(state.Take("window {dialog} 4242 300 200 400 500 0 0"));
    EXPECT_EQ(state.Active(), 0);
    EXPECT_FALSE(state.PlacementOf(1, {}));
    // A stray line changes nothing.
    EXPECT_FALSE(state.Take("window"));
    EXPECT_EQ(state.Active(), 0);
}

TEST(KWinActiveWindow, AFailedScriptLeavesTheStripAndSaysWhy) {
    ActiveWindowState state(kOwnPid);
    state.Take(kRed);
    state.Fail("KWin has left the session bus.");
    EXPECT_EQ(state.Active(), 0);
    EXPECT_EQ(state.Problem(), "KWin has left the session bus.");
    // A late line from a script that failed is not believed.
    EXPECT_FALSE(state.Take(kBlue));
    EXPECT_EQ(state.Active(), 0);
}

}  // namespace
#endif
