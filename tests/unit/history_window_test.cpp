#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/history_graph.h"
#include "dialogs/history_window.h"
#include "platform/fake/fake_platform.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using graph::Series;

// A point of every reading at `v`: percent for the loads, bytes a second
// for the rates.
HistoryPoint At(std::int64_t t, double v, bool gap = false) {
    HistoryPoint p;
    p.unixSeconds = t;
    p.unixMillis = t * 1000;
    p.gap = gap;
    p.memoryPercent = p.cpuPercent = {v, v, v};
    p.sentPerSecond = p.receivedPerSecond = {v * 1000, v * 1000, v * 1000};
    return p;
}

HistoryPoint HalfPast(std::int64_t t, double v) {
    HistoryPoint p = At(t, v);
    p.unixMillis += 500;
    return p;
}

// A plot of 601 x 101 pixels: one pixel a second across ten minutes, one
// a percent up.
graph::Placing TenMinutesFrom(std::int64_t end, double top = 100) {
    graph::Placing at;
    at.box = {100, 10, 601, 101};
    at.endMillis = end * 1000;
    at.spanMillis = 600'000;
    at.axisTop = top;
    return at;
}

TEST(HistoryAxis, RoundStepsOfOneTwoOrFiveCoverTheHighestInFourAtMost) {
    struct Case {
        double highest, top, step;
    };
    for (const Case& c : std::vector<Case>{{0, 1, 0.25},
                                           {-3, 1, 0.25},
                                           {1, 1, 0.5},
                                           {7, 8, 2},
                                           {8, 8, 2},
                                           {8.01, 10, 5},
                                           {40, 40, 10},
                                           {123, 150, 50},
                                           {999, 1000, 500},
                                           {0.03, 0.03, 0.01},
                                           {0.031, 0.04, 0.01},
                                           {1250000, 1500000, 500000}}) {
        const graph::Axis a = graph::RoundAxis(c.highest);
        EXPECT_DOUBLE_EQ(a.top, c.top) << c.highest;
        EXPECT_DOUBLE_EQ(a.step, c.step) << c.highest;
        EXPECT_LE(a.top / a.step, 4.0 + 1e-9) << c.highest;
    }
}

TEST(HistoryAxis, LabelsKeepTheStepsDecimalsAndGoToThousandsFromTenThousand) {
    struct Case {
        double value, step;
        char mark;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{0, 25, '.', "0"},
                                           {50, 25, '.', "50"},
                                           {0.5, 0.25, '.', "0.50"},
                                           {0.75, 0.25, ',', "0,75"},
                                           {1.5, 0.5, '.', "1.5"},
                                           {9000, 3000, '.', "9000"},
                                           {20000, 5000, '.', "20M"},
                                           {1500000, 500000, '.', "1500M"},
                                           {15000000, 5000000, '.', "15G"}})
        EXPECT_EQ(graph::AxisLabel(c.value, c.step, c.mark), c.text) << c.value;
}

TEST(HistoryGraph, SamplesLandOnTheirSecondAndPercent) {
    std::vector<HistoryPoint> points;
    for (int k = 0; k <= 10; ++k) points.push_back(At(1000 + 60 * k, 10.0 * k));
    const auto at = TenMinutesFrom(1600);
    const auto runs = graph::Runs(points, Series::Cpu, true, at);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        const graph::Column& c = runs[0][static_cast<std::size_t>(k)];
        EXPECT_EQ(c.x, 100 + 60 * k);
        EXPECT_EQ(c.firstY, 110 - 10 * k) << "the bottom row is 0 %, the top 100 %";
        EXPECT_EQ(c.lastY, c.firstY);
    }
}

TEST(HistoryGraph, RatesInTheStripsUnit) {
    // 2000 bytes a second: 2 KB/s, or 16 Kbps.
    const std::vector<HistoryPoint> points{At(1599, 2), At(1600, 2)};
    EXPECT_EQ(graph::Runs(points, Series::Send, true, TenMinutesFrom(1600, 4))[0][0].firstY, 60);
    EXPECT_EQ(graph::Runs(points, Series::Receive, false, TenMinutesFrom(1600, 32))[0][0].firstY, 60);
}

TEST(HistoryGraph, GapsBreakTheLineAndAreNeverBridged) {
    struct Case {
        const char* what;
        std::vector<HistoryPoint> points;
        std::vector<std::size_t> runLengths;
    };
    const std::vector<Case> cases{
        {"a gap point", {At(1001, 5), At(1002, 5), At(1003, 0, true), At(1004, 5), At(1005, 5)}, {2, 2}},
        {"two gap points in a row", {At(1001, 5), At(1002, 0, true), At(1003, 0, true), At(1004, 5)}, {1, 1}},
        {"a long silence unmarked", {At(1001, 5), At(1002, 5), At(1003, 5), At(1300, 5), At(1301, 5)}, {3, 2}},
        {"a clock set back", {At(1001, 5), At(1002, 5), At(1003, 5), At(1002, 5), At(1003, 5)}, {3, 2}},
        {"older than the span", {At(900, 5), At(1001, 5), At(1002, 5)}, {2}},
        {"two samples a second", {At(1001, 5), HalfPast(1001, 5), At(1002, 5), HalfPast(1002, 5)}, {3}},
    };
    for (const Case& c : cases) {
        // Spread out so that every sample has a column of its own.
        graph::Placing at = TenMinutesFrom(1600);
        const auto runs = graph::Runs(c.points, Series::Memory, true, at);
        std::vector<std::size_t> lengths;
        for (const auto& run : runs) lengths.push_back(run.size());
        EXPECT_EQ(lengths, c.runLengths) << c.what;
    }
}

TEST(HistoryGraph, SamplesOnOneColumnMergeIntoItsRange) {
    // A narrow plot: six samples a pixel.
    graph::Placing at = TenMinutesFrom(1600);
    at.box.width = 101;
    std::vector<HistoryPoint> points;
    for (int t = 1000; t <= 1600; ++t) points.push_back(At(t, (t % 6) * 10.0));
    const auto runs = graph::Runs(points, Series::Memory, true, at);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].size(), 101u);
    const graph::Column& c = runs[0][50];
    EXPECT_EQ(c.x, 150);
    EXPECT_EQ(c.minY, 110 - 50);
    EXPECT_EQ(c.maxY, 110);
}

TEST(HistoryGraph, MinutesCarryTheirBand) {
    HistoryPoint p = At(86400, 0);
    p.cpuPercent = {20, 30, 60};
    graph::Placing at = TenMinutesFrom(86400);
    at.spanMillis = 86'400'000;
    const auto runs = graph::Runs({p}, Series::Cpu, true, at);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0][0].firstY, 80);
    EXPECT_EQ(runs[0][0].bandTop, 50);
    EXPECT_EQ(runs[0][0].bandBottom, 90);
}

TEST(HistoryGraph, ThePointerFindsTheNearestSampleAndNoneInAGap) {
    const std::vector<HistoryPoint> points{At(1001, 1), At(1002, 2), At(1003, 0, true), At(1004, 4), At(1500, 5)};
    const auto at = TenMinutesFrom(1600);
    auto value = [&](int x) {
        const HistoryPoint* p = graph::PointAt(points, x, at);
        return p ? p->memoryPercent.mean : -1.0;
    };
    EXPECT_EQ(value(100 + 2), 2);
    EXPECT_EQ(value(100 + 1), 1);
    EXPECT_EQ(value(100 + 3), -1) << "a gap";
    EXPECT_EQ(value(100 + 4), 4);
    EXPECT_EQ(value(100 + 250), -1) << "nothing near";
    EXPECT_EQ(value(100 + 500), 5);
    EXPECT_EQ(value(100 + 600), -1) << "after the last sample";
}

TEST(HistoryTexts, ReadoutTellsTheTimeAndTheFourValues) {
    HistoryPoint p = At(3600 * 14 + 60 * 5 + 32, 0);
    p.memoryPercent = {45.4, 45.4, 45.4};
    p.cpuPercent = {11.6, 11.6, 11.6};
    p.sentPerSecond = {1500, 1500, 1500};
    p.receivedPerSecond = {30000, 30000, 30000};
    EXPECT_EQ(graph::ReadoutText(p, HistorySpan::TenMinutes, 0, true, '.'),
              "14:05:32   Memory 45 %   CPU 12 %   Send 1.50 KB/s   Receive 30.0 KB/s");
    EXPECT_EQ(graph::ReadoutText(p, HistorySpan::OneHour, 9 * 3600, false, ','),
              "23:05:32   Memory 45 %   CPU 12 %   Send 12,0 Kbps   Receive 240 Kbps");
    EXPECT_EQ(graph::ReadoutText(p, HistorySpan::OneDay, 0, true, '.').substr(0, 28), "14:04 (mean of the minute)  ");
    EXPECT_EQ(graph::ClockText(30'000, -3600, true), "23:00:30") << "the day before in local time";
}

TEST(HistoryTexts, TotalsInThousands) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{0, "0 B"},
                                           {999, "999 B"},
                                           {1000, "1.00 KB"},
                                           {1259, "1.25 KB"},
                                           {99999, "99.9 KB"},
                                           {123456789, "123 MB"},
                                           {5'000'000'000'000ull, "5.00 TB"}})
        EXPECT_EQ(graph::BytesText(c.bytes, '.'), c.text) << c.bytes;
    EXPECT_EQ(graph::BytesText(1500, ','), "1,50 KB");
}

// ---- The window ------------------------------------------------------------

class HistoryWindowTest : public ::testing::Test, public HistoryEvents {
protected:
    void OnHistorySpanChosen(HistorySpan span) override { chosen.push_back(span); }

    HistoryView TenMinutesOfTwoPercent() {
        HistoryView v;
        v.span = HistorySpan::TenMinutes;
        v.interfaceName = "eth0";
        for (int t = 1000; t <= 1600; ++t) v.points.push_back(At(t, 2));
        v.totals = {"eth0", 1500, 2'500'000, 3'000'000'000, 4'000'000'000};
        return v;
    }
    const platform::Element* Named(const std::string& name) { return window->Desc().Find(name); }
    std::vector<const platform::Element*> AllNamed(const std::string& name) {
        std::vector<const platform::Element*> found;
        for (const auto& e : window->Desc().elements)
            if (e.name == name) found.push_back(&e);
        return found;
    }

    fake::FakeToolkit toolkit;
    std::vector<HistorySpan> chosen;
    std::unique_ptr<HistoryWindow> window;
};

TEST_F(HistoryWindowTest, ANormalResizableWindowWithATaskbarEntryDrawnInItsPixels) {
    window = std::make_unique<HistoryWindow>(toolkit, *this);
    window->Show(TenMinutesOfTwoPercent(), {});
    const platform::WindowDesc& d = window->Desc();
    EXPECT_TRUE(d.normalWindow && d.showInTaskbar && !d.borderless && !d.dialog && d.reportsPointer);
    EXPECT_EQ(d.background, platform::kFaceColour) << "the theme's face";
    ExpectCallsInOrder(toolkit.calls, {"create history", "show history", "resized history 720x640 96", "front history"});
    EXPECT_EQ(d.scaleWidth, 720);
    EXPECT_EQ(d.scaleHeight, 640);
    EXPECT_EQ(Named("interface")->text, "Interface: eth0");
    EXPECT_EQ(Named("totals")->text, "Today: sent 1.50 KB, received 2.50 MB      This month: sent 3.00 GB, received 4.00 GB");
    EXPECT_EQ(Named("readout")->text, "");
    EXPECT_FALSE(Named("pointerLine")->visible);
    EXPECT_NE(Named("span.tenMinutes.chosen"), nullptr);
    EXPECT_EQ(Named("span.oneDay.chosen"), nullptr);
}

TEST_F(HistoryWindowTest, FourGraphsStackedWithTheirLinesInsideAndRoundAxes) {
    window = std::make_unique<HistoryWindow>(toolkit, *this);
    window->Show(TenMinutesOfTwoPercent(), {});
    int previousBottom = 0;
    for (const char* name : {"graph.memory", "graph.cpu", "graph.send", "graph.receive"}) {
        const platform::Element* plot = Named(name);
        ASSERT_NE(plot, nullptr) << name;
        EXPECT_GT(plot->top, previousBottom) << name << " below the one before";
        previousBottom = static_cast<int>(plot->top + plot->height);
        const auto lines = AllNamed(std::string(name) + ".line");
        ASSERT_FALSE(lines.empty()) << name;
        for (const auto* l : lines) {
            EXPECT_GE(l->x1, plot->left);
            EXPECT_LT(l->x2, plot->left + plot->width + 1);
            EXPECT_GE(std::min(l->y1, l->y2), plot->top);
            EXPECT_LE(std::max(l->y1, l->y2), plot->top + plot->height);
        }
    }
    // 2 % and 2 KB/s: the load axes stand at 100, the rates' at 2 in steps of 0.5.
    std::vector<std::string> memoryAxis, sendAxis;
    for (const auto* e : AllNamed("graph.memory.axis")) memoryAxis.push_back(e->text);
    for (const auto* e : AllNamed("graph.send.axis")) sendAxis.push_back(e->text);
    EXPECT_EQ(memoryAxis, (std::vector<std::string>{"100", "75", "50", "25", "0"}));
    EXPECT_EQ(sendAxis, (std::vector<std::string>{"2.0", "1.5", "1.0", "0.5", "0.0"}));
    EXPECT_EQ(Named("graph.send.title")->text, "Send (KB/s)");
}

TEST_F(HistoryWindowTest, EveryCoordinateIsAWholePixelAndPensGrowWithTheDpi) {
    window = std::make_unique<HistoryWindow>(toolkit, *this);
    window->Show(TenMinutesOfTwoPercent(), {});
    window->OnResized({1440, 1280, 192});
    const auto& d = window->Desc();
    EXPECT_EQ(d.scaleWidth, 1440);
    for (const auto& e : d.elements) {
        for (double v : {e.left, e.top, e.width, e.height, e.x1, e.y1, e.x2, e.y2})
            EXPECT_EQ(v, static_cast<double>(static_cast<long>(v))) << e.name;
        if (e.name == "graph.cpu.line") {
            EXPECT_EQ(e.lineWidthPx, 2) << "two of the screen's pixels at 192 dpi";
        }
    }
    const auto* plot = Named("graph.cpu");
    EXPECT_GT(plot->width, 1300) << "laid out across the real size";
}

TEST_F(HistoryWindowTest, ThePointerOverAGraphShowsTheTimeAndTheFourValues) {
    window = std::make_unique<HistoryWindow>(toolkit, *this);
    HistoryView v = TenMinutesOfTwoPercent();
    v.utcOffsetSeconds = 3600;
    window->Show(v, {});
    const platform::Element plot = *Named("graph.receive");
    const int x = static_cast<int>(plot.left + plot.width - 1);
    const auto elements = window->Desc().elements.size();
    toolkit.FindWindow("history")->PointerAt(x, static_cast<int>(plot.top + 5));
    EXPECT_EQ(window->Readout(), "01:26:40   Memory 2 %   CPU 2 %   Send 2.00 KB/s   Receive 2.00 KB/s");
    EXPECT_TRUE(Named("pointerLine")->visible);
    EXPECT_EQ(Named("pointerLine")->x1, x);
    EXPECT_EQ(window->Desc().elements.size(), elements) << "the graphs stay as they were";

    // Off the graphs (on the span selector), then out of the window.
    toolkit.FindWindow("history")->PointerAt(10, 10);
    EXPECT_EQ(window->Readout(), "");
    toolkit.FindWindow("history")->PointerAt(x, static_cast<int>(plot.top + 5));
    toolkit.FindWindow("history")->PointerOff();
    EXPECT_EQ(window->Readout(), "");
    EXPECT_FALSE(Named("pointerLine")->visible);
}

TEST_F(HistoryWindowTest, TheSpanSelectorReportsAChoiceOfAnotherSpan) {
    window = std::make_unique<HistoryWindow>(toolkit, *this);
    window->Show(TenMinutesOfTwoPercent(), {});
    auto& w = *toolkit.FindWindow("history");
    w.Click("span.tenMinutes");
    w.Click("span.oneDay");
    w.Events().OnMouseDown("span.oneHour", platform::MouseButton::Right);
    EXPECT_EQ(chosen, std::vector<HistorySpan>{HistorySpan::OneDay}) << "the shown span and right presses choose nothing";
}

TEST_F(HistoryWindowTest, ADayOfMinutesDrawsTheBandBehindTheMean) {
    window = std::make_unique<HistoryWindow>(toolkit, *this);
    HistoryView v;
    v.span = HistorySpan::OneDay;
    for (int m = 0; m < 1440; ++m) {
        HistoryPoint p = At(60 * m, 20);
        p.cpuPercent = {10, 20, 60};
        v.points.push_back(p);
    }
    HistoryLook look;
    look.colours.cpu = platform::Rgb(0, 255, 0);
    window->Show(v, look);
    const auto bands = AllNamed("graph.cpu.band");
    const auto lines = AllNamed("graph.cpu.line");
    ASSERT_FALSE(bands.empty());
    ASSERT_FALSE(lines.empty());
    const auto& elements = window->Desc().elements;
    EXPECT_LT(lines.front() - elements.data(), bands.front() - elements.data()) << "the mean in front of the band";
    EXPECT_NE(bands.front()->colour, lines.front()->colour);
    std::vector<std::string> times;
    for (const auto* e : AllNamed("time")) times.push_back(e->text);
    EXPECT_EQ(times.size(), 5u);
    EXPECT_EQ(times.back(), "23:59") << "minutes without seconds";
}

TEST_F(HistoryWindowTest, AnEmptyRecordSaysSoAndDrawsNoLine) {
    window = std::make_unique<HistoryWindow>(toolkit, *this);
    window->Show({}, {});
    EXPECT_NE(Named("empty"), nullptr);
    EXPECT_TRUE(AllNamed("graph.memory.line").empty());
    EXPECT_EQ(Named("interface")->text, "Interface: (none)");
}

// Windows tells a new window its size from inside its creation.
class SizeToldAtCreation : public fake::FakeToolkit {
public:
    std::unique_ptr<platform::Window> CreateWindow(platform::WindowDesc& desc, platform::WindowEvents& events) override {
        events.OnResized({800, 700, 96});
        return FakeToolkit::CreateWindow(desc, events);
    }
};

TEST(HistoryWindowSize, ASizeToldWhileTheWindowIsMadeIsLaidOut) {
    struct : HistoryEvents {
        void OnHistorySpanChosen(HistorySpan) override {}
    } events;
    SizeToldAtCreation toolkit;
    HistoryWindow window(toolkit, events);
    EXPECT_EQ(window.Desc().scaleWidth, 800);
    EXPECT_EQ(window.Desc().scaleHeight, 700);
}

// ---- From the menu ----------------------------------------------------------

class HistoryMenuTest : public AppTest {
protected:
    void SetUp() override { UseTwoInterfaces(); }
};

TEST_F(HistoryMenuTest, HistoryOpensOneWindowThatASecondHistoryRaises) {
    ASSERT_TRUE(StartApp());
    fake.toolkit.menuChoices.push_back("history");
    app->ShowPopupMenu();
    ASSERT_NE(app->OpenHistoryWindow(), nullptr);
    auto& w = Window("history");
    EXPECT_TRUE(w.IsVisible());
    EXPECT_EQ(CallCount("create history"), 1);

    const auto from = CallsSoFar();
    fake.toolkit.menuChoices.push_back("history");
    app->ShowPopupMenu();
    EXPECT_EQ(CallCount("create history"), 1) << "no second window";
    EXPECT_GE(CallIndex("front history", from), 0);
}

TEST_F(HistoryMenuTest, ClosingItLeavesTheStripRunningAndEndClosesIt) {
    ASSERT_TRUE(StartApp());
    app->RunMenuCommand(MenuCommand::History);
    auto& w = Window("history");
    EXPECT_TRUE(w.Events().OnQueryUnload(platform::CloseReason::User));
    EXPECT_TRUE(w.destroyed);
    EXPECT_EQ(app->OpenHistoryWindow(), nullptr);
    EXPECT_TRUE(app->Running());
    EXPECT_EQ(fake.toolkit.quitStatus, -1);

    app->RunMenuCommand(MenuCommand::History);
    EXPECT_EQ(CallCount("create history"), 2) << "opened afresh";
    app->End();
    EXPECT_TRUE(Window("history").destroyed);
    EXPECT_EQ(fake.toolkit.quitStatus, 0) << "the window keeps nothing running";
}

TEST_F(HistoryMenuTest, TheChosenSpanAndTheStripsUnitReachTheWindow) {
    ASSERT_TRUE(StartApp());
    app->RunMenuCommand(MenuCommand::History);
    Window("history").Click("span.oneHour");
    EXPECT_EQ(app->ChosenHistorySpan(), HistorySpan::OneHour);
    EXPECT_NE(app->OpenHistoryWindow()->Desc().Find("span.oneHour.chosen"), nullptr);
    EXPECT_EQ(app->OpenHistoryWindow()->Desc().Find("graph.send.title")->text,
              std::string("Send (") + (CurrentSettings().options.ShowsKilobytes() ? "KB/s" : "Kbps") + ")");
}

TEST_F(HistoryMenuTest, OnlyAnOpenWindowIsRedrawnByTheSamplingTick) {
    fake.cpu.processorCount = 1;
    for (std::int64_t k = 1; k <= 20; ++k) fake.cpu.answers.push_back(platform::CpuTimes{{k * 5'000'000}, k * 10'000'000});
    ASSERT_TRUE(StartApp());
    fake.toolkit.Advance(3000);
    EXPECT_EQ(fake.toolkit.FindWindow("history"), nullptr);
    app->RunMenuCommand(MenuCommand::History);
    auto& w = Window("history");
    const int before = w.refreshes;
    fake.toolkit.Advance(3000);
    EXPECT_GT(w.refreshes, before);
}

}  // namespace
}  // namespace hemu
