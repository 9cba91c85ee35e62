// The traffic totals: local days and months, the file they are kept in,
// and the program that counts them from its sampling ticks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "history/byte_count.h"
#include "history/calendar.h"
#include "history/history_keeper.h"
#include "history/totals_file.h"

namespace hemu {
namespace {

std::int64_t UtcMillis(CivilDate date, int hour, int minute, int second) {
    return (std::int64_t{DayNumber(date)} * 86'400 + hour * 3600 + minute * 60 + second) * 1000;
}

TEST(Calendar, DaysAndTheirTexts) {
    EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(DayText(DayNumber({2027, 1, 2})), "2027-01-02");
    EXPECT_EQ(DayText(DayNumber({2028, 2, 29})), "2028-02-29");
    EXPECT_EQ(DayText(FirstDayOfMonth(DayNumber({2028, 2, 29}))), "2028-02-01");
    EXPECT_EQ(DayNumber({2028, 3, 1}) - DayNumber({2028, 2, 28}), 2) << "a leap year";
    EXPECT_EQ(DayNumber({2100, 3, 1}) - DayNumber({2100, 2, 28}), 1) << "a century that is no leap year";
    for (std::int32_t day = -1; day < 200'000; day += 37) ASSERT_EQ(DayNumber(DateOfDay(day)), day);
    // Just before local midnight east and west of Greenwich, and after it.
    const std::int64_t midnightUtc = UtcMillis({2027, 1, 3}, 0, 0, 0);
    EXPECT_EQ(LocalDay(midnightUtc - 1, 0), DayNumber({2027, 1, 2}));
    EXPECT_EQ(LocalDay(midnightUtc, 0), DayNumber({2027, 1, 3}));
    EXPECT_EQ(LocalDay(midnightUtc - 1, 9 * 3600), DayNumber({2027, 1, 3}));
    EXPECT_EQ(LocalDay(midnightUtc + 1, -5 * 3600), DayNumber({2027, 1, 2}));
    for (const char* bad : {"2027-02-29", "2027-13-01", "2027-00-10", "2027-1-02", "1969-12-31", "2027-01-0x", ""})
        EXPECT_FALSE(ParseDayText(bad)) << bad;
    EXPECT_EQ(ParseDayText("2028-02-29"), DayNumber({2028, 2, 29}));
}

TEST(ByteCount, ThreeFiguresAndAUnit) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"},          {999, "999 B"},         {1000, "1.00 KB"},          {1234, "1.23 KB"},
        {1239, "1.23 KB"},   {45'678, "45.6 KB"},    {999'999, "999 KB"},        {1'000'000, "1.00 MB"},
        {12'345'678'901, "12.3 GB"}, {UINT64_MAX, "18.4 EB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteCountText(bytes, '.'), text) << bytes;
    EXPECT_EQ(ByteCountText(1234, ','), "1,23 KB");
}

// A span holds exactly the counts of one text: the same text at both ends,
// another just outside them.
TEST(ByteCount, SpanOfTheSameText) {
    const std::pair<std::uint64_t, ByteCountSpan> cases[] = {
        {0, {0, 0}},
        {999, {999, 999}},
        {1000, {1000, 1009}},
        {1239, {1230, 1239}},
        {9'999, {9'990, 9'999}},
        {10'000, {10'000, 10'099}},
        {99'999, {99'900, 99'999}},
        {100'000, {100'000, 100'999}},
        {999'999, {999'000, 999'999}},
        {1'000'000, {1'000'000, 1'009'999}},
        {12'345'678'901, {12'300'000'000, 12'399'999'999}},
        {UINT64_MAX, {18'400'000'000'000'000'000u, UINT64_MAX}},
    };
    for (const auto& [bytes, expected] : cases) {
        const ByteCountSpan span = SameByteCountText(bytes);
        EXPECT_EQ(span.first, expected.first) << bytes;
        EXPECT_EQ(span.last, expected.last) << bytes;
        EXPECT_TRUE(span.Holds(bytes)) << bytes;
        const std::string text = ByteCountText(bytes, '.');
        EXPECT_EQ(ByteCountText(span.first, '.'), text) << bytes;
        EXPECT_EQ(ByteCountText(span.last, '.'), text) << bytes;
        if (span.first > 0) {
            EXPECT_NE(ByteCountText(span.first - 1, '.'), text) << bytes;
        }
        if (span.last < UINT64_MAX) {
            EXPECT_NE(ByteCountText(span.last + 1, '.'), text) << bytes;
        }
    }
}

// The keeper fed by hand on the fake's clock, 1,000 bytes each way a tick.
struct Counting {
    fake::FakePlatform fake;
    HistoryKeeper keeper;
    std::string name = "eth0";

    explicit Counting(std::int64_t startUtcMillis, std::int32_t offsetSeconds) {
        fake.readings.wallClockAtZeroMillis = startUtcMillis;
        fake.readings.localOffsetSeconds = offsetSeconds;
        keeper.Start(fake.readings);
    }
    void Ticks(int n, std::uint64_t bytes = 1000) {
        for (int k = 0; k < n; ++k) {
            fake.toolkit.now += 1000;
            keeper.AddTick(fake.readings, fake.toolkit.now * 1000, {40, 10, true, 1000, 1000, bytes, 2 * bytes}, name);
        }
    }
    TrafficTotals Totals() const { return keeper.Totals(name); }
};

TEST(TrafficTotals, LocalDaysMonthsAndTimeZones) {
    struct Case {
        const char* what;
        std::int64_t startUtc;
        std::int32_t offset;
        // Between the two runs of 120 ticks: a new offset (a change of zone
        // or of daylight saving).
        std::int32_t offsetAfter;
        std::uint64_t sentToday, sentThisMonth;
        const char* today;
    };
    const Case cases[] = {
        {"within a day", UtcMillis({2027, 1, 2}, 12, 0, 0), 0, 0, 240'000, 240'000, "2027-01-02"},
        // From 23:59:00 local: the ticks of 23:59:01 to 23:59:59 before
        // midnight, the one of 00:00:00 and the rest after it.
        {"over midnight", UtcMillis({2027, 1, 2}, 23, 59, 0), 0, 0, 181'000, 240'000, "2027-01-03"},
        {"over local midnight east of Greenwich", UtcMillis({2027, 1, 2}, 14, 59, 0), 9 * 3600, 9 * 3600, 181'000,
         240'000, "2027-01-03"},
        {"over local midnight west of Greenwich", UtcMillis({2027, 1, 3}, 4, 59, 0), -5 * 3600, -5 * 3600, 181'000,
         240'000, "2027-01-03"},
        {"over the end of a month", UtcMillis({2027, 1, 31}, 23, 59, 0), 0, 0, 181'000, 181'000, "2027-02-01"},
        {"over the end of a year", UtcMillis({2026, 12, 31}, 23, 59, 0), 0, 0, 181'000, 181'000, "2027-01-01"},
        {"over the end of February in a leap year", UtcMillis({2028, 2, 29}, 23, 59, 0), 0, 0, 181'000, 181'000,
         "2028-03-01"},
        // From 23:30 local; at 23:32 the zone moves an hour east, which
        // counts from the next minute on: 00:33 of the next day.
        {"a zone change east into the next day", UtcMillis({2027, 1, 2}, 23, 30, 0), 0, 3600, 61'000, 240'000,
         "2027-01-03"},
        // From 00:30 local; an hour west goes back to 23:33 of yesterday,
        // whose count goes on, and the month still holds the day left.
        {"a zone change west back into yesterday", UtcMillis({2027, 1, 2}, 23, 30, 0), 3600, 0, 61'000, 240'000,
         "2027-01-02"},
    };
    for (const Case& c : cases) {
        Counting counting(c.startUtc, c.offset);
        counting.Ticks(120);
        counting.fake.readings.localOffsetSeconds = c.offsetAfter;
        counting.Ticks(120);
        const TrafficTotals totals = counting.Totals();
        EXPECT_EQ(DayText(counting.keeper.Today()), c.today) << c.what;
        EXPECT_EQ(totals.sentToday, c.sentToday) << c.what;
        EXPECT_EQ(totals.receivedToday, 2 * c.sentToday) << c.what;
        EXPECT_EQ(totals.sentThisMonth, c.sentThisMonth) << c.what;
        EXPECT_EQ(totals.interfaceName, "eth0") << c.what;
    }
}

TEST(TrafficTotals, TheLocalOffsetIsAskedOnceAMinute) {
    Counting counting(UtcMillis({2027, 1, 2}, 12, 0, 0), 0);
    const int asked = counting.fake.readings.offsetQuestions;
    counting.Ticks(600);
    EXPECT_EQ(counting.fake.readings.offsetQuestions - asked, 10);
}

TEST(TrafficTotals, EachInterfaceHasItsOwnAndQuietTicksCountNothing) {
    Counting counting(UtcMillis({2027, 1, 2}, 12, 0, 0), 0);
    counting.Ticks(10);
    counting.name = "lo";
    counting.Ticks(5);
    counting.Ticks(5, 0);
    EXPECT_EQ(counting.Totals().sentToday, 5000u);
    counting.name = "eth0";
    counting.Ticks(1);
    EXPECT_EQ(counting.Totals().sentToday, 11'000u) << "back on eth0, its count goes on";
    EXPECT_EQ(counting.keeper.Ledger().ByInterface().size(), 2u);
}

TEST(TrafficTotals, OnlyTheLastFourHundredDaysAreKept) {
    Counting counting(UtcMillis({2027, 1, 2}, 23, 59, 30), 0);
    const std::int32_t today = counting.keeper.Today();
    TrafficLedger& ledger = counting.keeper.Ledger();
    for (std::int32_t day = today - 500; day < today; ++day) ledger.Set("eth0", day, {1, 1});
    ledger.Set("ppp0", today - 450, {1, 1});
    ledger.DropOldDays(today);
    ASSERT_EQ(ledger.ByInterface().size(), 1u) << "an interface left with no day goes";
    EXPECT_EQ(ledger.ByInterface().at("eth0").size(), 399u);
    EXPECT_EQ(ledger.ByInterface().at("eth0").begin()->first, today - 399);
    // Midnight passes: the oldest day goes.
    counting.Ticks(60);
    EXPECT_EQ(ledger.ByInterface().at("eth0").begin()->first, today - 398);
    EXPECT_EQ(ledger.ByInterface().at("eth0").size(), 400u);
}

TEST(TotalsFile, FormatAndParseRoundTrip) {
    TrafficLedger ledger;
    ledger.Set("eth0", DayNumber({2027, 1, 2}), {1'048'576, 73'400'320});
    ledger.Set("eth0", DayNumber({2026, 12, 31}), {0, 1});
    ledger.Set("Ethernet 2", DayNumber({2027, 1, 2}), {UINT64_MAX, 5});
    ledger.Set("odd\tname \\ with\nbreaks\r", DayNumber({2027, 1, 1}), {3, 4});
    ledger.Set("\xE6\x8E\xA5\xE7\xB6\x9A", DayNumber({2027, 1, 1}), {6, 7});
    const std::string text = FormatTotalsFile(ledger);
    EXPECT_NE(text.find("2027-01-02\t1048576\t73400320\teth0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\todd\tname \\\\ with\\nbreaks\\r\n"), std::string::npos) << text;
    const TotalsFileParse parse = ParseTotalsFile(text);
    EXPECT_EQ(parse.problem, "");
    EXPECT_TRUE(parse.ledger == ledger);
    // As a Windows editor saves it, with comments and blank lines added.
    std::string edited;
    for (const char c : text) edited += c == '\n' ? std::string("\r\n") : std::string(1, c);
    edited += "\r\n# my note\r\n\r\n";
    EXPECT_TRUE(ParseTotalsFile(edited).ledger == ledger);
    EXPECT_EQ(ParseTotalsFile(FormatTotalsFile({})).problem, "");
}

TEST(TotalsFile, DamageIsToldWithItsLine) {
    const std::string head = "Hemu traffic totals\n";
    struct Case {
        std::string text;
        const char* problem;
    };
    const Case cases[] = {
        {"", "line 1: the file is empty"},
        {"Hemu settings\n2027-01-02\t1\t2\teth0\n", "line 1: the first line is not \"Hemu traffic totals\""},
        {head + "2027-02-30\t1\t2\teth0\n", "line 2: \"2027-02-30\" is not a date such as 2027-01-31"},
        {head + "# c\n2027-01-02\t-1\t2\teth0\n", "line 3: the bytes sent and received are not two whole numbers"},
        {head + "2027-01-02\t18446744073709551616\t2\teth0\n",
         "line 2: the bytes sent and received are not two whole numbers"},
        {head + "2027-01-02\t1 000\t2\teth0\n", "line 2: the bytes sent and received are not two whole numbers"},
        {head + "2027-01-02\t1\t2\n", "line 2: no interface name after the numbers"},
        {head + "2027-01-02\t1\t2\teth\\0\n", "line 2: no interface name after the numbers"},
        {head + "2027-01-02 1 2 eth0\n", "line 2: \"2027-01-02 1 2 eth0\" is not a date such as 2027-01-31"},
        {head + "2027-01-02\t1\t2\teth0\n2027-01-02\t3\t4\teth0\n", "line 3: 2027-01-02 of eth0 stands twice"},
    };
    for (const Case& c : cases) {
        const TotalsFileParse parse = ParseTotalsFile(c.text);
        EXPECT_EQ(parse.problem, c.problem) << c.text;
        EXPECT_TRUE(parse.ledger.ByInterface().empty()) << c.text;
    }
}

TEST(TotalsFile, BesideTheSettingsFile) {
    EXPECT_EQ(TotalsFileBeside("C:\\Hemu\\Hemu.ini", '\\'), "C:\\Hemu\\Hemu-traffic.txt");
    EXPECT_EQ(TotalsFileBeside("C:/Tools/my.ini", '\\'), "C:/Tools/Hemu-traffic.txt");
    EXPECT_EQ(TotalsFileBeside("/home/u/.config/hemu/Hemu.ini", '/'), "/home/u/.config/hemu/Hemu-traffic.txt");
    EXPECT_EQ(TotalsFileBeside("my.ini", '/'), "Hemu-traffic.txt");
}

// ---- The program counting on the fake ---------------------------------------

class TotalsTest : public AppTest {
protected:
    void SetUp() override { UseTwoInterfaces(); }
    fake::FakeInterface& Row(std::size_t i) { return fake.interfaces.rows[i]; }
    // A sampling tick after a second, with `sent` and `received` bytes
    // through eth0 since the last.
    void Tick(std::uint64_t sent = 0, std::uint64_t received = 0, std::size_t row = 0) {
        Row(row).outOctets += sent;
        Row(row).inOctets += received;
        cpuMs_ += 1000;
        fake.cpu.answers.push_back(platform::CpuTimes{{cpuMs_ * 5000}, cpuMs_ * 10000});
        fake.toolkit.Advance(1000);
    }
    std::string TotalsPath() const { return fake.files.folder + "\\Hemu-traffic.txt"; }
    bool TotalsWritten() const { return fake.files.files.count(TotalsPath()) != 0; }
    TrafficLedger Stored() {
        const TotalsFileParse parse = ParseTotalsFile(fake.files.files[TotalsPath()]);
        EXPECT_EQ(parse.problem, "");
        return parse.ledger;
    }
    static constexpr const char* kIni = "[Check]\r\nInterFace= 0\r\nInterFaceName=eth0\r\n";

private:
    std::int64_t cpuMs_ = 0;
};

TEST_F(TotalsTest, TodaysBytesFromTheCounterDeltasOfTheTicks) {
    ASSERT_TRUE(StartApp(kIni));
    const auto timers = fake.toolkit.timers.size();
    Tick(500, 500);  // the first reading: a baseline, counted from here
    Tick(1200, 30'000);
    Tick(0, 0);
    Tick(800, 5000);
    EXPECT_EQ(app->Totals().sentToday, 2000u);
    EXPECT_EQ(app->Totals().receivedToday, 35'000u);
    EXPECT_EQ(app->Totals().sentThisMonth, 2000u);
    // A counter that goes back (a re-created interface, a reboot) adds
    // nothing, and the next tick counts from the new value.
    Row(0).outOctets = 100;
    Tick(0, 0);
    Tick(300, 0);
    EXPECT_EQ(app->Totals().sentToday, 2300u);
    EXPECT_EQ(app->Totals().receivedToday, 35'000u);
    EXPECT_EQ(fake.toolkit.timers.size(), timers) << "the history adds no timer of its own";
    const HistoryView view = app->HistoryFor(HistorySpan::TenMinutes);
    ASSERT_EQ(view.points.size(), 6u);
    EXPECT_EQ(view.interfaceName, "eth0");
    EXPECT_TRUE(view.points[0].gap);
    EXPECT_EQ(view.points[1].sentPerSecond.mean, 1200);
    EXPECT_EQ(view.points[1].receivedPerSecond.mean, 30'000);
    EXPECT_TRUE(view.points[4].gap) << "the counter went back";
    EXPECT_EQ(view.totals.sentToday, 2300u);
}

// The tray tooltip's line of today's traffic as the counts grow, over local
// midnight, and on another interface.
TEST_F(TotalsTest, TheTooltipTellsTodaysTrafficAsItStands) {
    fake.readings.wallClockAtZeroMillis = UtcMillis({2027, 1, 2}, 23, 59, 55);
    ASSERT_TRUE(StartApp(kIni));
    app->RunMenuCommand(MenuCommand::ToggleTrayIcon);
    auto todayLine = [&] {
        const std::string& tip = fake.shell.tooltip;
        const std::size_t lineBreak = tip.find('\n');
        return lineBreak == std::string::npos ? std::string() : tip.substr(lineBreak + 1);
    };
    Tick();
    Tick(1500, 2'000'000);
    EXPECT_EQ(todayLine(), "Today: sent 1.50 KB, received 2.00 MB");
    Tick(9, 9'999);
    EXPECT_EQ(todayLine(), "Today: sent 1.50 KB, received 2.00 MB") << "the figures read as before";
    Tick(1, 1);
    EXPECT_EQ(todayLine(), "Today: sent 1.51 KB, received 2.01 MB");
    Tick(5, 5);  // at 00:00:00
    EXPECT_EQ(todayLine(), "Today: sent 5 B, received 5 B") << "a new day";
    app->SelectInterface(1);
    Tick(7, 0, 1);
    Tick(70, 0, 1);
    EXPECT_EQ(todayLine(), "Today: sent 70 B, received 0 B") << "lo's own";
}

TEST_F(TotalsTest, ACounterThatWrapsAt32BitsCountsTheTrueChange) {
    fake.interfaces.wrapsAt32Bits = true;
    Row(0).inOctets = 0xFFFF'FF00;
    ASSERT_TRUE(StartApp(kIni));
    Tick();
    Tick(0, 0x200);
    EXPECT_EQ(app->Totals().receivedToday, 0x200u);
}

TEST_F(TotalsTest, AnotherInterfaceStartsItsOwnTotals) {
    ASSERT_TRUE(StartApp(kIni));
    Tick();
    Tick(1000, 1000);
    app->SelectInterface(1);
    Tick(7, 0, 1);
    Tick(70, 0, 1);
    EXPECT_EQ(app->Totals().interfaceName, "lo");
    EXPECT_EQ(app->Totals().sentToday, 70u);
    app->SelectInterface(0);
    Tick();
    Tick(1, 0);
    EXPECT_EQ(app->Totals().sentToday, 1001u) << "eth0's count goes on";
}

TEST_F(TotalsTest, WrittenAtMostOnceAMinuteWhenSomethingWasCountedAndAtExit) {
    ASSERT_TRUE(StartApp(kIni));
    // The fake's clock starts at 12:00:00; the first tick opens a minute.
    for (int k = 0; k < 180; ++k) Tick();
    EXPECT_FALSE(TotalsWritten()) << "nothing counted, nothing written";
    auto from = CallsSoFar();
    for (int k = 0; k < 150; ++k) Tick(10, 20);
    const Calls writes = CallsStartingWith(CallsSince(from), "write " + TotalsPath());
    // The counting began at 12:03:01.
    EXPECT_EQ(writes.size(), 2u) << "at 12:04 and 12:05";
    EXPECT_EQ(Stored().Day("eth0", app->History().Today()).sent, 10u * 120) << "as at 12:05:00";
    from = CallsSoFar();
    app->End();
    EXPECT_EQ(CallsStartingWith(CallsSince(from), "write " + TotalsPath()).size(), 1u);
    EXPECT_EQ(Stored().Day("eth0", app->History().Today()).sent, 1500u);
    EXPECT_EQ(Stored().Day("eth0", app->History().Today()).received, 3000u);
    ExpectCallsInOrder(CallsSince(from), {"write " + fake.IniPath(), "write " + TotalsPath()});
}

TEST_F(TotalsTest, ANewRunGoesOnFromTheStoredTotals) {
    ASSERT_TRUE(StartApp(kIni));
    Tick();
    Tick(4000, 9000);
    app->End();
    // The next run on the same files; the day before was stored too.
    fake::FakePlatform& files = fake;
    app.reset();
    const std::int32_t today = LocalDay(files.readings.WallClockMillis(), 0);
    std::string& stored = files.files.files[TotalsPath()];
    stored += DayText(today - 1) + "\t5\t6\teth0\n";
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(app->Totals().sentToday, 4000u);
    EXPECT_EQ(app->Totals().sentThisMonth, 4005u);
    Tick();
    Tick(1, 1);
    EXPECT_EQ(app->Totals().receivedToday, 9001u);
}

TEST_F(TotalsTest, ADamagedFileIsToldOnceKeptAsideAndCountingStartsAfresh) {
    // The same start with a whole file, for the settings it leaves.
    AppOnFake whole;
    whole.UseTwoInterfaces();
    ASSERT_TRUE(whole.StartApp(kIni));

    const std::string damaged = "Hemu traffic totals\n2027-01-02\t12\tlots\teth0\n";
    fake.files.files[TotalsPath()] = damaged;
    ASSERT_TRUE(StartApp(kIni));
    ASSERT_EQ(fake.toolkit.errors.size(), 1u);
    const std::string& told = fake.toolkit.errors[0];
    EXPECT_NE(told.find(TotalsPath()), std::string::npos) << told;
    EXPECT_NE(told.find("line 2: the bytes sent and received are not two whole numbers"), std::string::npos) << told;
    EXPECT_NE(told.find(TotalsPath() + ".damaged"), std::string::npos) << told;
    EXPECT_EQ(fake.files.files[TotalsPath() + ".damaged"], damaged);
    EXPECT_EQ(IniText(), whole.IniText()) << "the settings file is as after any start";
    EXPECT_EQ(app->Totals().sentToday, 0u);
    Tick();
    Tick(5, 5);
    app->End();
    EXPECT_EQ(Stored().Day("eth0", app->History().Today()).sent, 5u);
    EXPECT_EQ(fake.toolkit.errors.size(), 1u) << "told once";
    EXPECT_EQ(fake.toolkit.exitReports.size(), 0u);
}

TEST_F(TotalsTest, AFileThatCannotBeReadWholeIsLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(fake::FakeFiles&, const std::string&)> make;
        const char* told;
    };
    const Case cases[] = {
        {"unreadable", [](fake::FakeFiles& f, const std::string& path) { f.unreadable[path] = "Permission denied"; },
         "Permission denied"},
        {"too large",
         [](fake::FakeFiles& f, const std::string& path) {
             f.files[path] = "Hemu traffic totals\n" + std::string(kTotalsFileMaxBytes, '#');
         },
         "larger than any totals file"},
    };
    for (const Case& c : cases) {
        AppOnFake run;
        run.UseTwoInterfaces();
        c.make(run.fake.files, TotalsPath());
        const std::string before = run.fake.files.files[TotalsPath()];
        ASSERT_TRUE(run.StartApp(kIni));
        ASSERT_EQ(run.fake.toolkit.errors.size(), 1u) << c.what;
        EXPECT_NE(run.fake.toolkit.errors[0].find(c.told), std::string::npos) << run.fake.toolkit.errors[0];
        for (std::int64_t k = 1; k <= 2; ++k) {
            run.fake.cpu.answers.push_back(platform::CpuTimes{{k * 5'000'000}, k * 10'000'000});
            run.fake.interfaces.rows[0].outOctets += 5;
            run.fake.toolkit.Advance(1000);
        }
        ASSERT_EQ(run.app->Totals().sentToday, 5u) << c.what << ": counted all the same";
        run.app->End();
        EXPECT_EQ(CallsStartingWith(run.fake.toolkit.calls, "write " + TotalsPath()), Calls{}) << c.what;
        EXPECT_EQ(run.fake.files.files[TotalsPath()], before) << c.what;
    }
}

TEST_F(TotalsTest, AFailedWriteIsToldOnceAndTriedAgain) {
    ASSERT_TRUE(StartApp(kIni));
    Tick();
    fake.files.unreadable[TotalsPath()] = "Disk full";
    for (int k = 0; k < 150; ++k) Tick(1, 1);
    ASSERT_EQ(fake.toolkit.errors.size(), 1u);
    EXPECT_NE(fake.toolkit.errors[0].find("could not save its traffic totals"), std::string::npos);
    fake.files.unreadable.clear();
    for (int k = 0; k < 60; ++k) Tick(1, 1);
    EXPECT_TRUE(TotalsWritten());
    EXPECT_EQ(fake.toolkit.errors.size(), 1u);
}

}  // namespace
}  // namespace hemu
