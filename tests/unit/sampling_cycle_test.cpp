#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using platform::IfKind;

constexpr std::int64_t kEpoch = 864'000'000'000;  // the CPU clock a day after boot

// The strip on the fake with two interfaces (Ethernet, then loopback) and a
// scripted CPU reading per tick.
class SamplingCycleTest : public AppTest {
protected:
    void SetUp() override {
        UseTwoInterfaces();
        fake.cpu.processorCount = 2;
    }

    // Queues the CPU reading the next tick takes: idle time of each
    // processor so far, at `ms` after the epoch.
    void QueueCpu(std::int64_t idle0Ms, std::int64_t idle1Ms, std::int64_t ms) {
        fake.cpu.answers.push_back(platform::CpuTimes{{idle0Ms * 10000, idle1Ms * 10000}, kEpoch + ms * 10000});
    }

    fake::FakeInterface& Row(std::size_t i) { return fake.interfaces.rows[i]; }

    // One sampling tick, after `ms` of fake time.
    void Tick(std::int64_t ms = 1000) {
        cpuMs += ms;
        QueueCpu(cpuMs / 2, cpuMs / 2, cpuMs);
        fake.toolkit.Advance(ms);
    }

    std::string Text(const char* e) { return StripElement(e).text; }
    double Width(const char* e) { return StripElement(e).width; }
    double X(const char* e) { return StripElement(e).x1; }

    // The chooser line whose rates the strip shows.
    std::int16_t Monitored() { return CurrentSettings().interfacePosition; }

    // The user picks line `position` in the chooser's list.
    void ChooseInList(std::int16_t position) {
        auto& chooser = app->Chooser();
        platform::FindControl(chooser.Desc(), "interfaceList")->listIndex = position;
        chooser.OnChange("interfaceList");
    }

    std::int64_t cpuMs = 0;
};

TEST_F(SamplingCycleTest, FirstRunSelectsTheFirstEthernetRowAndStoresIt) {
    fake.interfaces.rows = {{1, IfKind::Loopback, "lo"}, {2, IfKind::Ethernet, "eth0"}, {3, IfKind::Ethernet, "eth1"}};
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(Monitored(), 1);
    EXPECT_NE(IniText().find("InterFace= 1"), std::string::npos);
    EXPECT_NE(app->Sampling().cpuMeter, nullptr);
    EXPECT_FALSE(app->Chooser().Window().IsVisible());
    const auto chooser = OpenChooser();
    EXPECT_EQ(chooser.selected, 1);
    EXPECT_EQ(chooser.lines.size(), 3u);
}

TEST_F(SamplingCycleTest, FirstRunWithoutEthernetOrAnInterfaceThatIsUpSelectsTheFirstRow) {
    fake.interfaces.rows = {{1, IfKind::Loopback, "lo", 0, 0, false}, {2, IfKind::Wireless, "wlan0", 0, 0, false}};
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(Monitored(), 0);
    EXPECT_EQ(OpenChooser().selected, 0);
}

TEST_F(SamplingCycleTest, LaterRunKeepsAStoredPositionInRange) {
    ASSERT_TRUE(StartApp("[Check]\nInterFace=1\n"));
    EXPECT_EQ(Monitored(), 1);
    EXPECT_EQ(OpenChooser().selected, 1);
}

TEST_F(SamplingCycleTest, StoredPositionOutOfRangeKeepsThePreselectionAndWritesItBack) {
    fake.interfaces.rows = {{1, IfKind::Loopback, "lo"}, {2, IfKind::Ethernet, "eth0"}};
    ASSERT_TRUE(StartApp("[Check]\nInterFace= 7\n"));
    EXPECT_EQ(Monitored(), 1) << "the first Ethernet row";
    EXPECT_NE(IniText().find("InterFace= 1"), std::string::npos);
    EXPECT_EQ(OpenChooser().selected, 1);
}

TEST_F(SamplingCycleTest, FirstReadingOnlyStoresTheCounters) {
    Row(0).inOctets = 20'000'000;
    Row(0).outOctets = 3'000'000;
    fake.readings.memoryLoad = 57;
    ASSERT_TRUE(StartApp());
    Tick();
    EXPECT_EQ(Text("sendText"), "0.00");
    EXPECT_EQ(Text("receiveText"), "0.00");
    EXPECT_EQ(app->Sampling().baseline.inOctets, 20'000'000u);
    EXPECT_EQ(app->Sampling().baseline.outOctets, 3'000'000u);
    EXPECT_EQ(Text("memoryText"), "57%");
    EXPECT_EQ(Width("memoryBar"), 9);
    EXPECT_EQ(Text("cpuText"), "0%") << "no earlier CPU snapshot";
}

TEST_F(SamplingCycleTest, RatesOverTheTimeThatReallyPassed) {
    ASSERT_TRUE(StartApp());
    Tick();
    Row(0).inOctets += 2'000'000;
    Row(0).outOctets += 500'000;
    Tick();
    EXPECT_EQ(Text("receiveText"), "2000");
    EXPECT_EQ(Text("sendText"), "500");
    EXPECT_FLOAT_EQ(app->Sampling().receiveRate, 2000);
    EXPECT_EQ(Width("sendBar"), 16);
    EXPECT_EQ(Width("receiveBar"), 16);

    // A tick held up by a menu for another second: the bytes spread over two.
    Row(0).inOctets += 2'000'000;
    fake.readings.clockSkewMicros += 1'000'000;
    Tick();
    EXPECT_FLOAT_EQ(app->Sampling().receiveRate, 1000);
}

TEST_F(SamplingCycleTest, CounterWrapOfThe32BitRowGivesTheTrueChange) {
    fake.interfaces.wrapsAt32Bits = true;
    Row(0).inOctets = 0xFFFFFF00u;
    Row(0).outOctets = 0x7FFFFFF0u;
    ASSERT_TRUE(StartApp());
    Tick();
    Row(0).inOctets = 0x100u;
    Row(0).outOctets = 0x80000010u;
    Tick();
    EXPECT_EQ(Text("receiveText"), "0.51");
    EXPECT_EQ(Text("sendText"), "0.03");
    EXPECT_EQ(Width("sendBar"), 2) << "any traffic below 1 KB/s shows 2 units";
    EXPECT_EQ(Width("receiveBar"), 2);
}

// Rates once taken for glitches are shown as they are: a gigabit link's.
TEST_F(SamplingCycleTest, FastRatesShowAndKeepTheOtherDirection) {
    ASSERT_TRUE(StartApp());
    Tick();
    Row(0).inOctets += 15'000'500;
    Row(0).outOctets += 1'000;
    Tick();
    EXPECT_EQ(Text("sendText"), "1.00");
    EXPECT_EQ(Text("receiveText"), "15M");
    EXPECT_FLOAT_EQ(app->Sampling().receiveRate, 15000.5f);
    EXPECT_EQ(Width("receiveBar"), 16);

    Row(0).inOctets += 125'000'000;
    Tick();
    EXPECT_EQ(Text("receiveText"), "125M");
}

TEST_F(SamplingCycleTest, UnitFactorScalesTheNumbersOnly) {
    ASSERT_TRUE(StartApp("[Check]\nbps= 8\n"));
    Tick();
    Row(0).inOctets += 20'000;
    Tick();
    EXPECT_EQ(Monitored(), 0);
    EXPECT_EQ(Text("receiveText"), "160");
    EXPECT_EQ(Width("receiveBar"), 16);
}

TEST_F(SamplingCycleTest, ANewInterfaceStartsFromAFirstReading) {
    Row(1).inOctets = 9'000'000;
    ASSERT_TRUE(StartApp());
    Tick();
    app->SelectInterface(1);
    Tick();
    EXPECT_EQ(Text("receiveText"), "0.00");
    Row(1).inOctets += 5'000;
    Tick();
    EXPECT_EQ(Text("receiveText"), "5.00");
}

TEST_F(SamplingCycleTest, AVanishedInterfaceReadsZeroAndThenStartsAfresh) {
    ASSERT_TRUE(StartApp());
    Tick();
    auto saved = fake.interfaces.rows;
    fake.interfaces.rows.erase(fake.interfaces.rows.begin());
    Tick();
    EXPECT_EQ(Text("sendText"), "0.00");
    EXPECT_EQ(app->Sampling().baseline.inOctets, 0u);
    saved[0].inOctets = 4'000'000;
    fake.interfaces.rows = saved;
    Tick();
    EXPECT_EQ(Text("receiveText"), "0.00") << "the first good reading is only a baseline";
    saved[0].inOctets += 3'000;
    fake.interfaces.rows = saved;
    Tick();
    EXPECT_EQ(Text("receiveText"), "3.00");
}

TEST_F(SamplingCycleTest, NoInterfaceAtAllStillShowsMemoryAndCpu) {
    fake.interfaces.rows.clear();
    fake.readings.memoryLoad = 100;
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(Monitored(), -1);
    EXPECT_NE(IniText().find("InterFace=-1"), std::string::npos);
    Tick();
    Tick();
    EXPECT_EQ(Text("sendText"), "0.00");
    EXPECT_EQ(Width("receiveBar"), 0);
    EXPECT_EQ(Text("memoryText"), "100%");
    EXPECT_EQ(Width("memoryBar"), 16);
    EXPECT_TRUE(fake.interfaces.counterCalls.empty());
    const auto chooser = OpenChooser();
    EXPECT_EQ(chooser.selected, -1);
    EXPECT_TRUE(chooser.lines.empty());
}

TEST_F(SamplingCycleTest, CpuIsTheWholeMachine) {
    ASSERT_TRUE(StartApp());
    QueueCpu(0, 0, 1000);
    fake.toolkit.Advance(1000);
    // Processor 0 idle the whole second, processor 1 busy the whole second.
    QueueCpu(1000, 0, 2000);
    fake.toolkit.Advance(1000);
    EXPECT_EQ(Text("cpuText"), "50%");
    EXPECT_EQ(Width("cpuBar"), 8);
    EXPECT_EQ(Width("cpuPrevious"), 0) << "the previous tick's CPU sample";
}

TEST_F(SamplingCycleTest, AverageMarkersRiseOverTheWindow) {
    ASSERT_TRUE(StartApp());
    Tick();  // baseline
    EXPECT_EQ(X("sendAverage"), 62);
    for (int i = 0; i < 21; ++i) {
        Row(0).outOctets += 20'000;
        Tick();
        if (i == 0) {
            EXPECT_EQ(X("sendAverage"), 63) << "16 over 21 slots rounds to 1";
        }
    }
    EXPECT_EQ(X("sendAverage"), 78);
    EXPECT_EQ(X("sendAverage"), StripElement("sendAverage").x2);
    EXPECT_EQ(Width("sendPrevious"), 16) << "previous sample";
    EXPECT_EQ(app->Sampling().history.Position(), 1) << "22 ticks through 21 slots";
}

TEST_F(SamplingCycleTest, ATickThatComesWhileOneRunsDoesNothing) {
    ASSERT_TRUE(StartApp());
    int reads = 0;
    fake.interfaces.whileReadingEntry = [&] {
        if (++reads > 1) return;
        // The tick's own wait lets the next tick in.
        fake.readings.memoryLoad = 80;
        app->SamplingTick();
    };
    fake.readings.memoryLoad = 57;
    Tick();
    EXPECT_EQ(reads, 1) << "the second tick read the interface too";
    EXPECT_EQ(Text("memoryText"), "57%");
}

TEST_F(SamplingCycleTest, ChooserOkAndUserCloseStoreTheChoice) {
    ASSERT_TRUE(StartApp());
    auto& chooser = app->Chooser();
    fake.toolkit.menuChoices.push_back("chooseInterface");
    Strip().OnMouseDown("grip", platform::MouseButton::Right);
    EXPECT_TRUE(chooser.Window().IsVisible());
    EXPECT_EQ(chooser.Desc().leftTw, 300 - 2000);
    EXPECT_EQ(chooser.Desc().topTw, 300 + 250);

    ChooseInList(1);
    chooser.OnClick("okButton");
    EXPECT_FALSE(chooser.Window().IsVisible());
    EXPECT_NE(IniText().find("InterFace= 1"), std::string::npos);

    chooser.ShowAt(0, 0);
    ChooseInList(0);
    EXPECT_TRUE(chooser.OnQueryUnload(platform::CloseReason::User)) << "the user's close only hides it";
    EXPECT_FALSE(chooser.Window().IsVisible());
    EXPECT_NE(IniText().find("InterFace= 0"), std::string::npos);
    EXPECT_FALSE(chooser.OnQueryUnload(platform::CloseReason::Code));
}

TEST_F(SamplingCycleTest, GripMenuClosedWithoutChoiceRunsNothing) {
    ASSERT_TRUE(StartApp());
    Strip().OnMouseDown("grip", platform::MouseButton::Right);
    Strip().OnMouseDown("grip", platform::MouseButton::Middle);
    EXPECT_FALSE(app->Chooser().Window().IsVisible());
    EXPECT_EQ(CallCount("popup popup"), 1);
}

}  // namespace
}  // namespace hemu

namespace hemu {
namespace {

TEST_F(SamplingCycleTest, TrayTooltipFollowsTheReadingsOnlyWhenItsTextChanges) {
    fake.readings.memoryLoad = 40;
    ASSERT_TRUE(StartApp());
    app->RunMenuCommand(MenuCommand::ToggleTrayIcon);
    EXPECT_EQ(fake.shell.tooltip, "Hemu") << "no reading yet";
    Tick();
    Row(0).inOctets += 30'000;
    Row(0).outOctets += 1'200;
    auto from = CallsSoFar();
    Tick();
    EXPECT_EQ(fake.shell.tooltip, "Hemu \xE2\x80\x94 CPU 50 %, memory 40 %, send 1.20 KB/s, receive 30.0 KB/s (eth0)\n"
                                  "Today: sent 1.20 KB, received 30.0 KB");
    EXPECT_EQ(CallsStartingWith(CallsSince(from), "tray tip").size(), 1u) << "once per sample";

    // The same readings again (quiet ticks, which add nothing to today's
    // traffic): the notification area is left alone.
    Tick();
    from = CallsSoFar();
    Tick();
    EXPECT_EQ(CallsStartingWith(CallsSince(from), "tray tip"), Calls{});

    // Off, the text still follows; on again, the icon starts with it.
    app->RunMenuCommand(MenuCommand::ToggleTrayIcon);
    fake.readings.memoryLoad = 41;
    from = CallsSoFar();
    Tick();
    EXPECT_EQ(CallsStartingWith(CallsSince(from), "tray tip"), Calls{}) << "no icon to tell";
    app->RunMenuCommand(MenuCommand::ToggleTrayIcon);
    EXPECT_NE(fake.shell.tooltip.find("memory 41 %"), std::string::npos) << fake.shell.tooltip;
}

// A screen reader reads the strip's readings from its description, the
// tooltip's words, with or without a tray icon.
TEST_F(SamplingCycleTest, StripDescribesItsReadingsInTheTooltipsWords) {
    fake.readings.memoryLoad = 40;
    ASSERT_TRUE(StartApp());
    Tick();
    Row(0).inOctets += 30'000;
    Row(0).outOctets += 1'200;
    Tick();
    const std::string& readings = Strip().Desc().description;
    EXPECT_NE(readings.find("CPU 50 %, memory 40 %, send 1.20 KB/s, receive 30.0 KB/s"), std::string::npos) << readings;
    app->RunMenuCommand(MenuCommand::ToggleTrayIcon);
    EXPECT_EQ(fake.shell.tooltip, readings);
    fake.readings.memoryLoad = 41;
    Tick();
    EXPECT_NE(Strip().Desc().description.find("memory 41 %"), std::string::npos) << Strip().Desc().description;
}

TEST_F(SamplingCycleTest, TrayTooltipInKilobitsForTheKbpsUnit) {
    ASSERT_TRUE(StartApp("[Check]\r\nbps= 8\r\nTaskDisp=1\r\n"));
    Tick();
    Row(0).inOctets += 1'000;
    Tick();
    EXPECT_NE(fake.shell.tooltip.find("send 0.00 Kbps, receive 8.00 Kbps (eth0)"), std::string::npos)
        << fake.shell.tooltip;
}

}  // namespace
}  // namespace hemu
