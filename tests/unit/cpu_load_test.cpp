#include "sources/cpu_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "platform/fake/fake_cpu_source.h"

namespace hemu {
namespace {

using fake::FakeCpuSource;
using platform::CpuFailure;
using platform::CpuTimes;

constexpr std::int64_t kSecond = 10'000'000;  // 100-ns units
// A monotonic clock some days after boot.
constexpr std::int64_t kT0 = 3 * 24 * 3600 * kSecond;

// Returns a copy of the Error the action raised, or nothing if it finished. Exceptions of other
// types pass through and fail the test, so a stray std::out_of_range cannot count as the expected
// error.
std::optional<Error> Caught(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e;
    }
    return std::nullopt;
}

std::uint32_t ErrorNumber(const std::function<void()>& action) {
    const std::optional<Error> e = Caught(action);
    // Zero stands for "no error", so a test can compare a single number both when it expects a
    // failure and when it expects success.
    return e ? e->Number() : 0;
}

constexpr std::uint32_t kNoProcessors = 0x80041F44;
constexpr std::uint32_t kNoIdleTime = 0x80041F45;
// The low 16 bits, 0x1F46, are 8006 in decimal, the short form used for this error further down.
constexpr std::uint32_t kUnreadable = 0x80041F46;
constexpr std::uint32_t kOutOfBounds = 0x80041F43;

std::int64_t Count(const FakeCpuSource& fake, const char* call) {
    return std::count(fake.calls.begin(), fake.calls.end(), call);
}

// ------------------------------------------------------------ errors

struct ErrorCase {
    const char* name;
    // Prepares the fake and runs before act. It has to be separate because the family is asked for
    // when the meter is constructed, which happens inside act.
    std::function<void(FakeCpuSource&)> script;
    std::function<void(FakeCpuSource&)> act;
    std::uint32_t number;
    // The same number as a signed 32-bit value: 0x80041F46 is -2147213498. Stating both forms
    // catches a change in either reading.
    std::int32_t decimal;
    const char* source;
    const char* description;
};

TEST(CpuLoadErrors, EachCarriesItsNumberSourceAndDescription) {
    auto reading = [](FakeCpuSource& f) { f.answers.push_back(CpuTimes{{0}, kT0}); };
    auto failing = [](CpuFailure failure) { return [failure](FakeCpuSource& f) { f.answers.push_back(failure); }; };
    auto statistic = [](std::function<void(FakeCpuSource&)> more) {
        return [more](FakeCpuSource& f) {
            f.offersStatistic = true;
            more(f);
        };
    };
    auto collect = [](FakeCpuSource& f) { CPULoad(f).CollectCPUData(); };
    auto usage = [](std::int32_t p) {
        return [p](FakeCpuSource& f) {
            CPULoad m(f);
            m.GetCPUUsage(p);
        };
    };
    const ErrorCase cases[] = {
        {"the system cannot say what it is", [](FakeCpuSource& f) { f.identified = false; },
         [](FakeCpuSource& f) { CPULoad m(f); }, 0x80041F41, -2147213503, "CPULoad.Initialize",
         "Can't get the Windows version"},
        {"statistic cannot start", statistic([](FakeCpuSource& f) { f.startFails = true; }), collect, 0x80041F42,
         -2147213502, "CPULoad.CollectCPRData()", "Unable to start performance monitoring"},
        {"processor 0", reading, usage(0), 0x80041F43, -2147213501, "CPULoad.GetCPUUsage()",
         "CPU index out of bounds"},
        {"processor count + 1", reading, usage(2), 0x80041F43, -2147213501, "CPULoad.GetCPUUsage()",
         "CPU index out of bounds"},
        {"lowest processor number", reading, usage(std::numeric_limits<std::int32_t>::min()), 0x80041F43,
         -2147213501, "CPULoad.GetCPUUsage()", "CPU index out of bounds"},
        {"statistic, processor 0", statistic([](FakeCpuSource&) {}), usage(0), 0x80041F43, -2147213501,
         "CPULoad.GetCPUUsage()", "CPU index out of bounds"},
        {"no processors", failing(CpuFailure::NoProcessors), collect, 0x80041F44, -2147213500,
         "CPULoad.CollectData", "Unable to locate the 'Processor' performance object"},
        {"no idle time", failing(CpuFailure::NoIdleTime), collect, 0x80041F45, -2147213499, "CPULoad.CollectData",
         "Unable to locate the '% of CPU usage' performance counter"},
        {"times unreadable", failing(CpuFailure::Unreadable), collect, 0x80041F46, -2147213498,
         "CPULoad.CollectCPUData()", "Unable to read performance data"},
        {"statistic cannot be opened", statistic([](FakeCpuSource& f) { f.openFails = true; }), collect,
         0x80041F46, -2147213498, "CPULoad.CollectCPUData()", "Unable to read performance data"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCpuSource fake;
        c.script(fake);
        const std::optional<Error> e = Caught([&] { c.act(fake); });
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->Number(), c.number);
        EXPECT_EQ(static_cast<std::int32_t>(e->Number()), c.decimal);
        EXPECT_EQ(e->Source(), c.source);
        EXPECT_EQ(e->Description(), c.description);
        EXPECT_STREQ(e->what(), c.description);
    }
}

TEST(CpuLoadErrors, TheProcessorCountIsLearnedOnlyOnceProcessorsAreFound) {
    FakeCpuSource fake;
    fake.answers = {CpuFailure::Unreadable, CpuFailure::NoProcessors, CpuFailure::NoIdleTime};
    CPULoad meter(fake);

    EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), kUnreadable);
    EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), kNoProcessors);
    EXPECT_EQ(Count(fake, "ProcessorCount"), 0);
    EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), kNoIdleTime);
    EXPECT_EQ(Count(fake, "ProcessorCount"), 1);
    // Known now, so no snapshot is taken to learn it; still no interval.
    EXPECT_EQ(meter.GetCPUUsage(1), 0);
    EXPECT_EQ(Count(fake, "ReadTimes"), 3);
}

// A good snapshot, then the failing one, then a good one a second later: the
// failure leaves the first snapshot in force, so the last reading covers the
// good pair alone (processor 1 75 %, processor 2 25 %).
TEST(CpuLoadErrors, AFailedSnapshotChangesNothing) {
    for (const CpuFailure failure : {CpuFailure::Unreadable, CpuFailure::NoProcessors, CpuFailure::NoIdleTime}) {
        SCOPED_TRACE(static_cast<int>(failure));
        FakeCpuSource fake;
        fake.processorCount = 2;
        fake.answers = {CpuTimes{{0, 0}, kT0}, failure, CpuTimes{{kSecond / 4, kSecond * 3 / 4}, kT0 + kSecond}};
        CPULoad meter(fake);
        meter.CollectCPUData();
        EXPECT_NE(ErrorNumber([&] { meter.CollectCPUData(); }), 0u);
        EXPECT_EQ(meter.GetCPUUsage(1), 0) << "still the first snapshot alone";
        meter.CollectCPUData();
        EXPECT_EQ(meter.GetCPUUsage(1), 75);
        EXPECT_EQ(meter.GetCPUUsage(2), 25);
        EXPECT_EQ(meter.GetMachineUsage(), 50);
    }
}

// ------------------------------------------------------------ usage

class IdleMeter : public ::testing::Test {
protected:
    void Snapshot(std::vector<std::int64_t> idle, std::int64_t stamp) {
        fake.answers.push_back(CpuTimes{std::move(idle), stamp});
        meter.CollectCPUData();
    }
    FakeCpuSource fake;
    CPULoad meter{fake};
};

TEST_F(IdleMeter, FirstSnapshotReadsZero) {
    fake.processorCount = 2;
    // About three years idle since boot: against the clock's own start the
    // raw formula would read anything.
    Snapshot({1'000'000'000 * kSecond / 10, 0}, kT0);
    EXPECT_EQ(meter.GetCPUUsage(1), 0);
    EXPECT_EQ(meter.GetCPUUsage(2), 0);
    EXPECT_EQ(meter.GetMachineUsage(), 0);
    Snapshot({1'000'000'000 * kSecond / 10 + kSecond / 4, kSecond}, kT0 + kSecond);
    EXPECT_EQ(meter.GetCPUUsage(1), 75);
    EXPECT_EQ(meter.GetCPUUsage(2), 0);
}

TEST_F(IdleMeter, AFirstSnapshotAtStampZeroStillCounts) {
    // A clock that starts at boot may well read 0 for the first snapshot.
    Snapshot({0}, 0);
    Snapshot({kSecond / 4}, kSecond);
    EXPECT_EQ(meter.GetCPUUsage(1), 75);
}

TEST_F(IdleMeter, UsageOnAFreshMeterTakesTheFirstSnapshotItself) {
    fake.answers.push_back(CpuTimes{{5}, kT0});
    EXPECT_EQ(meter.GetCPUUsage(1), 0);
    EXPECT_EQ(Count(fake, "ReadTimes"), 1);
    EXPECT_EQ(meter.GetCPUCount(), 1);
}

TEST_F(IdleMeter, SnapshotsWithTheSameStampReadZero) {
    Snapshot({0}, kT0);
    Snapshot({kSecond / 2}, kT0 + kSecond);
    Snapshot({kSecond / 2}, kT0 + kSecond);  // idle time unchanged: would be 100 by the formula
    EXPECT_EQ(meter.GetCPUUsage(1), 0);
    EXPECT_EQ(meter.GetMachineUsage(), 0);
}

TEST_F(IdleMeter, TheMachineIsAllItsProcessorsRoundedOnce) {
    fake.processorCount = 3;
    Snapshot({0, 0, 0}, kT0);
    // 100 %, 50 % and 62.5 %: each rounds alone to 100, 50 and 62; the
    // machine's 70.83 rounds to 71.
    Snapshot({0, kSecond / 2, kSecond * 3 / 8}, kT0 + kSecond);
    EXPECT_EQ(meter.GetCPUUsage(1), 100);
    EXPECT_EQ(meter.GetCPUUsage(2), 50);
    EXPECT_EQ(meter.GetCPUUsage(3), 62);
    EXPECT_EQ(meter.GetMachineUsage(), 71);
}

TEST(IdleUsage, FollowsTheIdleShareOfTheInterval) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const struct {
        const char* name;
        std::int64_t idleBefore, idleAfter, elapsed;
        std::int32_t expected;
    } cases[] = {
        {"all busy", 1000, 1000, kSecond, 100},
        {"all idle", 1000, 1000 + kSecond, kSecond, 0},
        {"a quarter busy", 0, kSecond * 3 / 4, kSecond, 25},
        {"idle time went backwards", kSecond, kSecond - 1, kSecond, 100},
        {"more idle than elapsed", 0, 2 * kSecond, kSecond, 0},
        {"stamp went back, idle time advanced", 0, kSecond / 2, -kSecond, 100},
        {"12.5 rounds to even 12", 0, kSecond * 7 / 8, kSecond, 12},
        {"37.5 rounds to even 38", 0, kSecond * 5 / 8, kSecond, 38},
        {"62.5 rounds to even 62", 0, kSecond * 3 / 8, kSecond, 62},
        {"87.5 rounds to even 88", 0, kSecond / 8, kSecond, 88},
        {"99.5 rounds to even 100", 0, kSecond / 200, kSecond, 100},
        {"just over a half rounds up", 0, kSecond * 7 / 8 - 1, kSecond, 13},
        {"idle time wraps at the 64-bit edge", kMax, kMin, kSecond, 100},
        {"idle time wraps by three quarters of the interval", kMax - kSecond / 4 + 1, kMin + kSecond / 2,
         kSecond, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCpuSource fake;
        fake.answers = {CpuTimes{{c.idleBefore}, kT0}, CpuTimes{{c.idleAfter}, kT0 + c.elapsed}};
        CPULoad meter(fake);
        meter.CollectCPUData();
        meter.CollectCPUData();
        EXPECT_EQ(meter.GetCPUUsage(1), c.expected);
        EXPECT_EQ(meter.GetMachineUsage(), c.expected) << "one processor is the machine";
    }
}

TEST(IdleProcessors, TimesPastTheCountArePassedOver) {
    FakeCpuSource fake;
    fake.processorCount = 1;
    fake.answers = {CpuTimes{{0, 0, 0}, kT0}, CpuTimes{{kSecond / 4, 0, 0}, kT0 + kSecond}};
    CPULoad meter(fake);
    meter.CollectCPUData();
    meter.CollectCPUData();
    EXPECT_EQ(meter.GetCPUUsage(1), 75);
    EXPECT_EQ(meter.GetMachineUsage(), 75);
    EXPECT_EQ(ErrorNumber([&] { meter.GetCPUUsage(2); }), kOutOfBounds);
}

// A processor the reading does not reach (offline, or beyond what the
// system described) has no interval: it reads 0 and the machine's figure
// is over the others, so an idle machine never reads offline / configured.
TEST(IdleProcessors, AProcessorNeverReportedIsLeftOut) {
    FakeCpuSource fake;
    fake.processorCount = 4;
    fake.answers = {CpuTimes{{0, 0}, kT0}, CpuTimes{{kSecond, kSecond / 2}, kT0 + kSecond}};
    CPULoad meter(fake);
    EXPECT_EQ(meter.GetCPUCount(), 4);
    meter.CollectCPUData();
    meter.CollectCPUData();
    EXPECT_EQ(Count(fake, "ProcessorCount"), 1);
    EXPECT_EQ(meter.GetCPUUsage(1), 0);
    EXPECT_EQ(meter.GetCPUUsage(2), 50);
    EXPECT_EQ(meter.GetCPUUsage(3), 0);
    EXPECT_EQ(meter.GetCPUUsage(4), 0);
    EXPECT_EQ(meter.GetMachineUsage(), 25) << "over the two processors read";
    EXPECT_EQ(ErrorNumber([&] { meter.GetCPUUsage(5); }), kOutOfBounds);
}

TEST(IdleProcessors, OnlyProcessorsReachedAtBothEndsOfTheIntervalCount) {
    FakeCpuSource fake;
    fake.processorCount = 3;
    // Processor 3 offline, then back with a time that includes its old
    // idle; processor 2 goes offline in the last interval.
    fake.answers = {CpuTimes{{0, 0, 0}, kT0, {true, true, false}},
                    CpuTimes{{kSecond, kSecond, 0}, kT0 + kSecond, {true, true, false}},
                    CpuTimes{{2 * kSecond, kSecond * 3 / 2, 9 * kSecond}, kT0 + 2 * kSecond, {}},
                    CpuTimes{{2 * kSecond, kSecond * 3 / 2, 9 * kSecond}, kT0 + 3 * kSecond, {true, false, true}}};
    CPULoad meter(fake);
    const int expected[] = {0, 0, 25, 100};
    for (int want : expected) {
        meter.CollectCPUData();
        EXPECT_EQ(meter.GetMachineUsage(), want);
    }
    EXPECT_EQ(meter.GetCPUUsage(2), 0) << "offline for the interval";
    EXPECT_EQ(meter.GetCPUUsage(3), 100);
}

TEST(IdleProcessors, AProcessorLeftOutOfAShortReadingReadsNothing) {
    FakeCpuSource fake;
    fake.processorCount = 2;
    fake.answers = {CpuTimes{{0, 0}, kT0}, CpuTimes{{kSecond / 2, kSecond / 4}, kT0 + kSecond},
                    CpuTimes{{kSecond}, kT0 + 2 * kSecond}};
    CPULoad meter(fake);
    for (int k = 0; k < 3; ++k) meter.CollectCPUData();
    EXPECT_EQ(meter.GetCPUUsage(1), 50);
    // Its quarter second idle belongs to the interval before: nothing of
    // the newest one is known.
    EXPECT_EQ(meter.GetCPUUsage(2), 0);
    EXPECT_EQ(meter.GetMachineUsage(), 50);
}

// ------------------------------------------------------------ the 95/98 statistic

class StatisticMeter : public ::testing::Test {
protected:
    StatisticMeter() {
        fake.offersStatistic = true;
        fake.startValue = 11;
        fake.statValue = 42;
        fake.stopValue = 13;
    }
    std::vector<std::string> CallsAfterConstruction() const { return {fake.calls.begin() + 2, fake.calls.end()}; }
    FakeCpuSource fake;
};

TEST_F(StatisticMeter, StartsOnceAndReadsOnEverySnapshot) {
    CPULoad meter(fake);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"Identify", "Statistic"}));
    meter.CollectCPUData();
    EXPECT_EQ(CallsAfterConstruction(), (std::vector<std::string>{"Start", "Open", "Read"}));
    // The first snapshot reads the running figure, not the one of the start.
    EXPECT_EQ(meter.GetCPUUsage(1), 42);
    fake.statValue = 43;
    EXPECT_EQ(meter.GetCPUUsage(1), 42) << "only a snapshot refreshes it";
    meter.CollectCPUData();
    EXPECT_EQ(meter.GetCPUUsage(1), 43);
    EXPECT_EQ(meter.GetMachineUsage(), 43);
    EXPECT_EQ(CallsAfterConstruction(), (std::vector<std::string>{"Start", "Open", "Read", "Read"}));
}

TEST_F(StatisticMeter, WhenTheRunningFigureCannotBeReadTheStartsFigureStands) {
    fake.readFails = true;
    CPULoad meter(fake);
    meter.CollectCPUData();
    EXPECT_EQ(meter.GetCPUUsage(1), 11);
}

TEST_F(StatisticMeter, UsageStartsTheStatisticWhenNeeded) {
    CPULoad meter(fake);
    EXPECT_EQ(meter.GetCPUUsage(1), 42);
    EXPECT_EQ(CallsAfterConstruction(), (std::vector<std::string>{"Start", "Open", "Read"}));
}

TEST_F(StatisticMeter, EveryProcessorNumberButZeroGivesTheMachinesFigure) {
    CPULoad meter(fake);
    meter.CollectCPUData();
    for (std::int32_t p :
         {1, 2, -1, 64, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        EXPECT_EQ(meter.GetCPUUsage(p), 42) << p;
    }
    EXPECT_EQ(ErrorNumber([&] { meter.GetCPUUsage(0); }), kOutOfBounds);
}

TEST_F(StatisticMeter, TheFigureIsClamped) {
    const struct {
        std::uint32_t value;
        std::int32_t expected;
    } cases[] = {{0, 0}, {100, 100}, {101, 100}, {0x7FFFFFFF, 100}, {0xFFFFFFFF, 0}, {0x80000000, 0}};
    for (const auto& c : cases) {
        FakeCpuSource f;
        f.offersStatistic = true;
        f.statValue = c.value;
        CPULoad meter(f);
        EXPECT_EQ(meter.GetCPUUsage(1), c.expected) << c.value;
    }
}

TEST_F(StatisticMeter, AFailedReadKeepsTheLastFigure) {
    CPULoad meter(fake);
    meter.CollectCPUData();
    fake.readFails = true;
    fake.statValue = 99;
    meter.CollectCPUData();
    EXPECT_EQ(meter.GetCPUUsage(1), 42);
}

TEST_F(StatisticMeter, AFailedStartIsTriedAgainOnTheNextSnapshot) {
    const struct {
        const char* name;
        bool FakeCpuSource::*fails;
        std::uint32_t number;
    } cases[] = {
        {"cannot be started", &FakeCpuSource::startFails, 0x80041F42},
        {"cannot be opened", &FakeCpuSource::openFails, kUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCpuSource f;
        f.offersStatistic = true;
        f.statValue = 42;
        f.*c.fails = true;
        {
            CPULoad meter(f);
            EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), c.number);
            EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), c.number);
            EXPECT_EQ(Count(f, "Start"), 2);
            EXPECT_EQ(Count(f, "Read"), 0);
            f.*c.fails = false;
            EXPECT_EQ(meter.GetCPUUsage(1), 42);
            EXPECT_EQ(Count(f, "Start"), 3);
        }
        EXPECT_EQ(f.calls.back(), "Stop");
    }
}

TEST_F(StatisticMeter, DestructionStopsAStartedStatistic) {
    {
        CPULoad meter(fake);
        meter.CollectCPUData();
        ASSERT_TRUE(fake.statisticOpen);
    }
    EXPECT_FALSE(fake.statisticOpen);
    EXPECT_EQ(CallsAfterConstruction(), (std::vector<std::string>{"Start", "Open", "Read", "Close", "Stop"}));
}

TEST_F(StatisticMeter, DestructionWithoutAStartStopsNothing) {
    { CPULoad meter(fake); }
    {
        fake.openFails = true;
        CPULoad meter(fake);
        EXPECT_EQ(ErrorNumber([&] { meter.CollectCPUData(); }), kUnreadable);
    }
    EXPECT_EQ(Count(fake, "Stop"), 0);
    EXPECT_EQ(Count(fake, "Close"), 0);
}

TEST_F(StatisticMeter, AFailedStopIsSilent) {
    fake.stopFails = true;
    auto meter = std::make_unique<CPULoad>(fake);
    meter->CollectCPUData();
    EXPECT_NO_THROW(meter.reset());
    EXPECT_EQ(fake.calls.back(), "Stop");
}

TEST_F(StatisticMeter, NoIdleTimesAreRead) {
    CPULoad meter(fake);
    meter.CollectCPUData();
    meter.GetMachineUsage();
    EXPECT_EQ(Count(fake, "ReadTimes"), 0);
}

TEST_F(StatisticMeter, ProcessorCountComesFromThePlatformOnce) {
    fake.processorCount = 2;
    CPULoad meter(fake);
    EXPECT_EQ(meter.GetCPUCount(), 2);
    EXPECT_EQ(meter.GetCPUCount(), 2);
    EXPECT_EQ(Count(fake, "ProcessorCount"), 1);
}

TEST(IdleTimesMeter, DestructionTouchesNoStatistic) {
    FakeCpuSource fake;
    fake.answers = {CpuTimes{{0}, kT0}};
    {
        CPULoad meter(fake);
        meter.CollectCPUData();
    }
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"Identify", "Statistic", "ReadTimes", "ProcessorCount"}));
}

}  // namespace
}  // namespace hemu
