#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using platform::Colour;
using platform::Rgb;

class StartupTest : public AppTest {};

TEST_F(StartupTest, FirstRunTakesTheDefaults) {
    ASSERT_TRUE(StartApp());
    auto& s = Strip();
    EXPECT_EQ(app->SamplingTimer().Interval(), 1000);
    EXPECT_EQ(app->PlacementTimer().Interval(), kPlacementIntervalMs);
    EXPECT_TRUE(MenuChecked("chase"));
    EXPECT_FALSE(MenuChecked("trayIcon"));
    EXPECT_FALSE(fake.shell.trayShown);
    const auto& o = CurrentSettings().options;
    EXPECT_EQ(o.averageLastSlot, 20);
    EXPECT_EQ(o.sendScale, 10);
    EXPECT_EQ(o.receiveScale, 10);
    EXPECT_EQ(o.unitFactor, 1);
    EXPECT_EQ(o.offsetX, 0);
    EXPECT_EQ(o.offsetY, 0);
    EXPECT_EQ(app->Sampling().history.SlotCount(), 21u);
    EXPECT_EQ(app->Sampling().history.Position(), 0);
    EXPECT_EQ(s.Desc().leftTw, 300);
    EXPECT_EQ(s.Desc().topTw, 300);
    EXPECT_EQ(CallIndex("move strip 300 300"), -1) << "the design place needs no move";

    // The window: hidden while coloured, then shown, then pinned on top.
    ExpectCallsInOrder(fake.toolkit.calls, {"hide strip", "show strip", "topmost strip"});
    EXPECT_TRUE(s.Window().IsVisible());

    EXPECT_EQ(StripElement("sendText").text, "0");
    EXPECT_EQ(StripElement("receiveText").text, "0");
    EXPECT_EQ(StripElement("memoryText").text, "100%");
    EXPECT_EQ(StripElement("cpuText").text, "100%");
    EXPECT_EQ(StripElement("grip").pointer, platform::Pointer::Crosshair);
    EXPECT_EQ(app->Sampling().baseline.inOctets, 0u);
    EXPECT_FALSE(app->Sampling().busy);
    EXPECT_FALSE(app->Placement().busy);
}

// The strip's colours after start-up from a "[Color]" section: "" names
// the window's background, the rest are the strip's elements.
TEST(StartupColours, FromTheFileByTheColourRules) {
    using Expected = std::vector<std::pair<std::string, Colour>>;
    const Colour white = Rgb(255, 255, 255);
    Expected firstRun{{"", Rgb(0, 0, 255)},
                      {"topEdge", Rgb(128, 128, 255)},
                      {"leftEdge", Rgb(128, 128, 255)},
                      {"bottomEdge", Rgb(0, 0, 128)},
                      {"rightEdge", Rgb(0, 0, 128)},
                      {"sendBar", Rgb(255, 0, 255)},
                      {"sendPrevious", Rgb(128, 0, 128)},
                      {"receiveBar", Rgb(0, 255, 255)},
                      {"receivePrevious", Rgb(0, 128, 128)},
                      {"cpuBar", Rgb(0, 255, 0)},
                      {"cpuPrevious", Rgb(0, 128, 0)},
                      {"memoryBar", Rgb(255, 255, 0)}};
    for (const char* box : {"sendBox", "receiveBox", "memoryBox", "cpuBox"}) firstRun.emplace_back(box, Rgb(0, 0, 128));
    for (const char* text : {"sendText", "receiveText", "memoryText", "cpuText", "sendAverage", "receiveAverage",
                             "cpuAverage"})
        firstRun.emplace_back(text, white);
    const struct {
        const char* what;
        const char* ini;
        Expected colours;
    } cases[] = {
        {"first run", "", firstRun},
        {"every colour from the file",
         "[Color]\nbase= 65280\nsend= 255\nrece= 16711680\ncpu= 8421504\nmem= 65535\ntext= 0\n",
         {{"", Rgb(0, 255, 0)},
          {"topEdge", Rgb(128, 255, 128)},
          {"bottomEdge", Rgb(0, 128, 0)},
          {"memoryBox", Rgb(0, 128, 0)},
          {"sendBar", Rgb(255, 0, 0)},
          {"sendPrevious", Rgb(128, 0, 0)},
          {"receiveBar", Rgb(0, 0, 255)},
          {"cpuBar", Rgb(128, 128, 128)},
          {"cpuPrevious", Rgb(64, 64, 64)},
          {"memoryBar", Rgb(255, 255, 0)},
          {"cpuText", Rgb(0, 0, 0)},
          {"sendAverage", white}}},
        // Lightening lifts a dark channel to 64 before doubling it.
        {"base without mem: a yellow memory bar", "[Color]\nbase= 0\nsend= 255\nrece= 255\ncpu= 255\ntext= 255\n",
         {{"memoryBar", Rgb(255, 255, 0)}, {"sendBar", Rgb(255, 0, 0)}, {"", 0}, {"topEdge", Rgb(128, 128, 128)}}},
        {"without base every colour is the first run's",
         "[Color]\nsend= 255\nrece= 255\ncpu= 255\nmem= 255\ntext= 255\n",
         {{"", Rgb(0, 0, 255)}, {"sendBar", Rgb(255, 0, 255)}, {"memoryBar", Rgb(255, 255, 0)}, {"sendText", white}}},
        {"bad colours take each key's first-run value",
         "[Color]\nbase= 65280\nsend=-5\nrece=16777216\ncpu=green\ntext=\n",
         {{"", Rgb(0, 255, 0)},
          {"sendBar", Rgb(255, 0, 255)},
          {"receiveBar", Rgb(0, 255, 255)},
          {"cpuBar", Rgb(0, 255, 0)},
          {"sendText", white}}},
        {"a bad base gives the whole first-run set", "[Color]\nbase=blue\nsend= 255\n",
         {{"", Rgb(0, 0, 255)}, {"sendBar", Rgb(255, 0, 255)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppOnFake run;
        ASSERT_TRUE(run.StartApp(c.ini));
        for (const auto& [element, colour] : c.colours) {
            const Colour shown =
                element.empty() ? run.Strip().Desc().background : run.StripElement(element.c_str()).colour;
            EXPECT_EQ(shown, colour) << (element.empty() ? "background" : element);
        }
    }
}

TEST_F(StartupTest, Time1ZeroTurnsFollowingOffAndRestoresThePlace) {
    ASSERT_TRUE(StartApp("[TimeInterval]\nTime1=0\nTime2= 1000\n[Coord]\ncd-x= 4500\ncd-y= 1500\n"));
    EXPECT_FALSE(MenuChecked("chase"));
    EXPECT_EQ(app->PlacementTimer().Interval(), kPlacementIntervalMs);
    EXPECT_EQ(Strip().Desc().leftTw, 4500);
    EXPECT_EQ(Strip().Desc().topTw, 1500);
    EXPECT_GE(CallIndex("move strip 4500 1500"), 0);
}

TEST_F(StartupTest, AnotherTime1IntervalPacesPlacementUntilTheOptionsDialogCloses) {
    ASSERT_TRUE(StartApp("[TimeInterval]\nTime1=50\n[Coord]\ncd-x= 4500\ncd-y= 1500\n"));
    EXPECT_TRUE(MenuChecked("chase"));
    EXPECT_EQ(app->PlacementTimer().Interval(), 50);
    fake.toolkit.menuChoices.push_back("options");
    app->ShowPopupMenu();
    ASSERT_NE(app->OpenOptionsDialog(), nullptr);
    app->OpenOptionsDialog()->OnClick("cancelButton");
    EXPECT_EQ(app->PlacementTimer().Interval(), kPlacementIntervalMs);
    app->End();
    EXPECT_NE(IniText().find("Time1=100\n"), std::string::npos) << "stored as chase on";
}

TEST_F(StartupTest, Time1HundredKeepsFollowingOnAndRestoresThePlace) {
    // A negative coordinate is a valid place and is restored like any other.
    ASSERT_TRUE(StartApp("[TimeInterval]\nTime1=100\n[Coord]\ncd-x=-300\ncd-y= 7000\n"));
    EXPECT_TRUE(MenuChecked("chase"));
    EXPECT_EQ(app->PlacementTimer().Interval(), 100);
    EXPECT_EQ(Strip().Desc().leftTw, -300);
    EXPECT_EQ(Strip().Desc().topTw, 7000);
}

TEST_F(StartupTest, WithoutTime1ThePlaceIsNotRestored) {
    // Same coordinates as in the test with Time1=0, but they are ignored. It is the presence of
    // Time1 that restores the place, while its value settles following: 0 turns it off and 100
    // leaves it on.
    ASSERT_TRUE(StartApp("[Coord]\ncd-x= 4500\ncd-y= 1500\n"));
    EXPECT_TRUE(MenuChecked("chase"));
    EXPECT_EQ(Strip().Desc().leftTw, 300);
    EXPECT_EQ(Strip().Desc().topTw, 300);
}

TEST_F(StartupTest, TaskDispOneAddsTheTrayIconBeforePinningOnTop) {
    ASSERT_TRUE(StartApp("[Check]\nTaskDisp=1\n"));
    EXPECT_TRUE(MenuChecked("trayIcon"));
    EXPECT_TRUE(fake.shell.trayShown);
    EXPECT_EQ(fake.shell.tooltip, "Hemu");
    // The order is part of the expected behaviour, so swapping the two steps in start-up fails
    // here even if both still happen.
    ExpectCallsInOrder(fake.toolkit.calls, {"tray add", "topmost strip"});
}

TEST_F(StartupTest, TaskDispZeroAddsNoTrayIcon) {
    ASSERT_TRUE(StartApp("[Check]\nTaskDisp=0\n"));
    EXPECT_FALSE(MenuChecked("trayIcon"));
    // The call log shows that the icon was not added even for a moment, which the final state
    // could not tell.
    EXPECT_EQ(CallIndex("tray add"), -1);
}

TEST_F(StartupTest, SecondCopyShowsNothingAndWritesNothing) {
    fake.process.anotherCopyRunning = true;
    IniText() = "[Check]\nTaskDisp=1\n";
    const auto before = fake.files.files;
    EXPECT_FALSE(StartApp());
    EXPECT_EQ(CallIndex("show strip"), -1);
    EXPECT_EQ(CallIndex("tray add"), -1);
    EXPECT_EQ(fake.files.writes, 0);
    EXPECT_EQ(fake.files.files, before);
    EXPECT_TRUE(fake.toolkit.errors.empty()) << "a copy that answers needs no word";
}

TEST_F(StartupTest, SecondCopyTellsWhenTheRunningCopyDoesNotAnswer) {
    fake.process.anotherCopyRunning = true;
    fake.process.runningCopyHung = true;
    EXPECT_FALSE(StartApp("[Check]\nTaskDisp=1\n"));
    EXPECT_EQ(CallIndex("show strip"), -1);
    EXPECT_EQ(fake.files.writes, 0);
    ASSERT_EQ(fake.toolkit.errors.size(), 1u);
    EXPECT_NE(fake.toolkit.errors[0].find("does not answer"), std::string::npos) << fake.toolkit.errors[0];
}

TEST_F(StartupTest, AFolderPassedOverIsToldOnceAndTheStripRuns) {
    fake.files.folderNotice = "/shared/hemu: other users may write to it";
    ASSERT_TRUE(StartApp("[Check]\nTaskDisp=1\n"));
    ASSERT_EQ(fake.toolkit.errors.size(), 1u);
    EXPECT_NE(fake.toolkit.errors[0].find("/shared/hemu: other users may write to it"), std::string::npos)
        << fake.toolkit.errors[0];
    EXPECT_TRUE(MenuChecked("trayIcon")) << "the settings still read from where they are kept";
}

// A Hemu.ini beside a program whose folder cannot be written: the settings
// start from it, the saves go to the settings folder and keep all it holds,
// and the user hears of it at the start that makes the new file, not after.
TEST_F(StartupTest, ASettingsFileThatCannotBeWrittenIsReadAndTheSavesGoElsewhere) {
    const std::string beside = "C:\\Program Files\\Hemu\\Hemu.ini";
    const std::string theirs = "[Check]\r\nTaskDisp=1\r\n[Coord]\r\nxx=-40\r\n[Mine]\r\nkept=yes\r\n";
    fake.files.files[beside] = theirs;
    fake.files.startFrom = beside;
    UseTwoInterfaces();
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(MenuChecked("trayIcon"));
    EXPECT_EQ(CurrentSettings().options.offsetX, -40);
    ASSERT_EQ(fake.toolkit.errors.size(), 1u);
    EXPECT_NE(fake.toolkit.errors[0].find(beside), std::string::npos) << fake.toolkit.errors[0];
    EXPECT_NE(fake.toolkit.errors[0].find(fake.IniPath()), std::string::npos) << fake.toolkit.errors[0];
    EXPECT_TRUE(IniHasLine("xx=-40"));
    EXPECT_TRUE(IniHasLine("kept=yes"));
    EXPECT_TRUE(IniHasLine("InterFace= 0"));
    app->End();
    EXPECT_EQ(fake.files.files[beside], theirs);

    // The next start reads its own file and says nothing.
    IniText().replace(IniText().find("xx=-40"), 6, "xx= 12");
    app.reset();
    fake.toolkit.errors.clear();
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(CurrentSettings().options.offsetX, 12);
    EXPECT_TRUE(fake.toolkit.errors.empty());
}

TEST_F(StartupTest, OffsetsAndUnit) {
    // Values may follow the equals sign directly or after a space; both forms are read.
    ASSERT_TRUE(StartApp("[Coord]\nxx=-40\nyy= 12\n[Check]\nbps= 8\n"));
    EXPECT_EQ(CurrentSettings().options.offsetX, -40);
    EXPECT_EQ(CurrentSettings().options.offsetY, 12);
    EXPECT_EQ(CurrentSettings().options.unitFactor, 8);
}

TEST_F(StartupTest, WithoutXxBothOffsetsAreZero) {
    // xx governs both offsets: without it the valid yy of 12 is dropped too.
    ASSERT_TRUE(StartApp("[Coord]\nyy= 12\n"));
    EXPECT_EQ(CurrentSettings().options.offsetX, 0);
    EXPECT_EQ(CurrentSettings().options.offsetY, 0);
}

// A hand-edited or torn file: anything start-up cannot use takes the key's
// first-run value, and values the program itself could have written stay.
struct BadValueCase {
    // The settings text given to StartApp; the fields after it are the values expected once
    // start-up is done, in the order the table rows list them.
    const char* ini;
    std::int16_t sendScale, receiveScale, averageLastSlot, unitFactor, offsetX, offsetY;
    std::int32_t samplingIntervalMs;
};

// Derives from StartupTest for its helpers and adds the table row as the parameter.
class StartupBadValues : public StartupTest, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(StartupBadValues, FallBackToFirstRunValues) {
    const auto& c = GetParam();
    ASSERT_TRUE(StartApp(c.ini));
    const auto& o = CurrentSettings().options;
    EXPECT_EQ(o.sendScale, c.sendScale);
    EXPECT_EQ(o.receiveScale, c.receiveScale);
    EXPECT_EQ(o.averageLastSlot, c.averageLastSlot);
    EXPECT_EQ(o.unitFactor, c.unitFactor);
    EXPECT_EQ(o.offsetX, c.offsetX);
    EXPECT_EQ(o.offsetY, c.offsetY);
    EXPECT_EQ(app->SamplingTimer().Interval(), c.samplingIntervalMs);
    EXPECT_EQ(app->Sampling().history.SlotCount(), static_cast<std::size_t>(c.averageLastSlot) + 1);
}

// Rows with 9, 1001 and 5000 show scales outside 10 to 1000 falling back to 10, and the number
// with twenty digits does so instead of wrapping round. SoeAve is kept at 1 and 59 but not at -1,
// 0 or 60, and offsets are kept at 100 and -100 but not one step beyond. For bps, 2 gives 8 while
// the unreadable z gives 1. The last row shows that section and key names match in any case and
// that a space may stand before the equals sign.
INSTANTIATE_TEST_SUITE_P(
    Table, StartupBadValues,
    ::testing::Values(
        // Only "InterFace": a run stopped before its first full save.
        BadValueCase{"[Check]\nInterFace= 0\n", 10, 10, 20, 1, 0, 0, 1000},
        BadValueCase{"[ComRange]\nsendVol=abc\nreceVol=\n[TimeInterval]\nTime2=fast\n[Check]\nSoeAve=x\nbps=z\n",
                     10, 10, 20, 1, 0, 0, 1000},
        BadValueCase{"[ComRange]\nsendVol=0\nreceVol=5000\n[TimeInterval]\nTime2=0\n[Check]\nSoeAve=0\n", 10, 10,
                     20, 1, 0, 0, 1000},
        BadValueCase{"[ComRange]\nsendVol=9\nreceVol=1001\n[TimeInterval]\nTime2=3600001\n[Check]\nSoeAve=60\n",
                     10, 10, 20, 1, 0, 0, 1000},
        BadValueCase{"[ComRange]\nsendVol=99999999999999999999\n[Check]\nSoeAve=-1\nbps=2\n[Coord]\nxx=101\nyy=-101\n",
                     10, 10, 20, 8, 0, 0, 1000},
        // In range, including an interval the options dialog does not offer.
        BadValueCase{"[ComRange]\nsendVol= 1000\nreceVol= 10\n[TimeInterval]\nTime2= 1500\n[Check]\nSoeAve= 59\n"
                     "bps= 1\n[Coord]\nxx= 100\nyy=-100\n",
                     1000, 10, 59, 1, 100, -100, 1500},
        BadValueCase{"[comrange]\nSENDVOL = 250\n[CHECK]\nsoeave= 1\n", 250, 10, 1, 1, 0, 0, 1000}));

TEST_F(StartupTest, BadTime1CountsAsAbsentAndBadCoordinatesKeepTheDesignPlace) {
    // The coordinates are good, but an unusable Time1 does not unlock them, so the strip stays at
    // 300.
    ASSERT_TRUE(StartApp("[TimeInterval]\nTime1=often\n[Coord]\ncd-x= 4500\ncd-y= 1500\n"));
    EXPECT_TRUE(MenuChecked("chase"));
    EXPECT_EQ(Strip().Desc().leftTw, 300);

    // A second application on its own fake, so nothing from the first start can leak into this
    // one.
    AppOnFake other;
    ASSERT_TRUE(other.StartApp("[TimeInterval]\nTime1=0\n[Coord]\ncd-x=left\ncd-y= 1500\n"));
    EXPECT_FALSE(other.MenuChecked("chase"));
    // The coordinates are judged one by one: the unreadable cd-x keeps 300 while the valid cd-y is
    // still restored.
    EXPECT_EQ(other.Strip().Desc().leftTw, 300);
    EXPECT_EQ(other.Strip().Desc().topTw, 1500);
}

}  // namespace
}  // namespace hemu
