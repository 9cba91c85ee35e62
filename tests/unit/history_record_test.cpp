// The record of the last day: the rings, the gaps and the minutes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "history/history_record.h"

namespace hemu {
namespace {

// 2027-01-02 12:00:00 UTC.
constexpr std::int64_t kNoon = 1'798'891'200'000;

// Ticks fed to a record the way the application feeds it: both clocks move
// together unless a test makes one jump.
struct Feeder {
    HistoryRecord record;
    std::int64_t wall = kNoon;
    std::int64_t steadyMicros = 5'000'000;
    std::string name = "eth0";

    void Tick(std::int64_t ms = 1000, bool measured = true, float sent = 100, float received = 200,
              std::int32_t memory = 40, std::int32_t cpu = 10) {
        wall += ms;
        steadyMicros += ms * 1000;
        record.Add({wall, steadyMicros, measured, memory, cpu, sent, received}, name);
    }
    std::vector<bool> Gaps(HistorySpan span) const {
        std::vector<bool> gaps;
        for (const HistoryPoint& p : record.View(span, wall).points) gaps.push_back(p.gap);
        return gaps;
    }
};

TEST(HistoryRecord, GapsAreKeptAsGaps) {
    struct Case {
        const char* what;
        std::function<void(Feeder&)> third;  // what the third tick after the first is
        std::vector<bool> gaps;
    };
    const Case cases[] = {
        {"steady ticks", [](Feeder& f) { f.Tick(); }, {true, false, false, false, false}},
        {"a tick that measured nothing (no interface, a failed read, a counter reset)",
         [](Feeder& f) { f.Tick(1000, false); }, {true, false, false, true, false}},
        {"another interface", [](Feeder& f) { f.name = "lo"; f.Tick(); }, {true, false, false, true, false}},
        {"a suspension: the wall clock ran on, the monotonic one stood",
         [](Feeder& f) { f.wall += 3 * 60'000; f.Tick(); }, {true, false, false, true, false}},
        {"the wall clock set forward a little", [](Feeder& f) { f.wall += 2500; f.Tick(); },
         {true, false, false, true, false}},
        {"a tick 40 s late on both clocks (a suspension that the monotonic clock counts)",
         [](Feeder& f) { f.Tick(40'000); }, {true, false, false, true, false}},
        {"a clock 1.5 s off is no jump", [](Feeder& f) { f.wall += 1500; f.Tick(); },
         {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        Feeder f;
        f.Tick();
        f.Tick();
        f.Tick();
        c.third(f);
        f.Tick();
        EXPECT_EQ(f.Gaps(HistorySpan::TenMinutes), c.gaps) << c.what;
        for (const HistoryPoint& p : f.record.View(HistorySpan::TenMinutes, f.wall).points)
            if (p.gap) {
                EXPECT_EQ(p.sentPerSecond.high, 0) << c.what << ": a gap carries no values";
            }
    }
}

TEST(HistoryRecord, AClockSetBackForgetsWhatNowLiesAhead) {
    Feeder f;
    for (int k = 0; k < 10; ++k) f.Tick();
    f.wall -= 5500;
    f.Tick();
    const auto points = f.record.View(HistorySpan::TenMinutes, f.wall).points;
    ASSERT_EQ(points.size(), 6u) << "four kept, the tick that set it back";
    for (std::size_t i = 1; i < points.size(); ++i) EXPECT_LT(points[i - 1].unixMillis, points[i].unixMillis);
    EXPECT_TRUE(points.back().gap);
}

TEST(HistoryRecord, TheSampleRingHoldsAnHourAtTheShortestIntervalAndWraps) {
    Feeder f;
    const int ticks = static_cast<int>(HistoryRecord::kSampleSlots) + 250;
    for (int k = 0; k < ticks; ++k) f.Tick(500, true, static_cast<float>(k));
    EXPECT_EQ(f.record.SampleCount(), HistoryRecord::kSampleSlots);
    const auto hour = f.record.View(HistorySpan::OneHour, f.wall).points;
    ASSERT_EQ(hour.size(), 7200u);
    EXPECT_EQ(hour.front().sentPerSecond.mean, static_cast<double>(ticks - 7200)) << "the oldest went first";
    EXPECT_EQ(hour.back().sentPerSecond.mean, static_cast<double>(ticks - 1));
    EXPECT_EQ(hour.back().unixMillis, f.wall);
    EXPECT_EQ(hour.back().unixSeconds, f.wall / 1000);
    const auto ten = f.record.View(HistorySpan::TenMinutes, f.wall).points;
    ASSERT_EQ(ten.size(), 1200u);
    EXPECT_GT(ten.front().unixMillis, f.wall - 600'000);

    // At the longest interval the ring holds more than the hour, and the
    // view still gives only the hour.
    Feeder slow;
    for (int k = 0; k < 400; ++k) slow.Tick(10'000);
    EXPECT_EQ(slow.record.View(HistorySpan::OneHour, slow.wall).points.size(), 360u);
}

TEST(HistoryRecord, MinutesHoldTheirLowestMeanAndHighest) {
    Feeder f;
    // Start on a minute's first second: 12:00:00 is the first tick's.
    f.wall = kNoon - 1000;
    f.name = "";
    f.Tick(1000, false);  // no interface yet: that minute is a gap
    f.name = "eth0";
    f.wall = kNoon + 60'000 - 1000;
    f.steadyMicros += 59'000'000;
    // 12:01:00 to 12:01:59, then the first tick of 12:02.
    for (int k = 0; k < 61; ++k)
        f.Tick(1000, true, static_cast<float>(k * 10), static_cast<float>(1000 - k), 30 + k % 2, k);
    const auto day = f.record.View(HistorySpan::OneDay, f.wall).points;
    ASSERT_EQ(day.size(), 3u) << "12:00, 12:01 and the minute under way";
    EXPECT_TRUE(day[0].gap);
    EXPECT_EQ(day[0].unixMillis, kNoon + 60'000);
    // The first tick of 12:01 is a gap (the interface changed), so the
    // minute is one.
    EXPECT_TRUE(day[1].gap);

    f.Tick();
    for (int k = 0; k < 59; ++k) f.Tick(1000, true, static_cast<float>(k), 50, 30 + k % 2, k);
    const auto later = f.record.View(HistorySpan::OneDay, f.wall).points;
    ASSERT_EQ(later.size(), 4u);
    const HistoryPoint& m = later[2];
    EXPECT_FALSE(m.gap);
    EXPECT_EQ(m.unixMillis, kNoon + 3 * 60'000) << "a minute stands at its end";
    // 12:02:00 is the 61st tick above (sent 600, cpu 60), 12:02:01 the next
    // (100, 40 %), then k = 0 to 57; k = 58 opens 12:03.
    EXPECT_EQ(m.sentPerSecond.low, 0);
    EXPECT_EQ(m.sentPerSecond.high, 600);
    EXPECT_NEAR(m.sentPerSecond.mean, (600 + 100 + 57 * 58 / 2.0) / 60, 1e-3);
    EXPECT_EQ(m.cpuPercent.high, 60);
    EXPECT_EQ(m.memoryPercent.low, 30);
    EXPECT_EQ(m.memoryPercent.high, 40);
    EXPECT_EQ(m.receivedPerSecond.high, 940);
    EXPECT_FALSE(later[3].gap) << "the minute under way";
    EXPECT_EQ(later[3].unixMillis, f.wall);
}

TEST(HistoryRecord, TheMinuteRingHoldsADay) {
    Feeder f;
    // Ten seconds a tick for 25 hours.
    for (int k = 0; k < 25 * 360; ++k) f.Tick(10'000);
    EXPECT_EQ(f.record.MinuteCount(), HistoryRecord::kMinuteSlots);
    const auto day = f.record.View(HistorySpan::OneDay, f.wall).points;
    ASSERT_GE(day.size(), 1440u);
    ASSERT_LE(day.size(), 1441u);
    EXPECT_GT(day.front().unixMillis, f.wall - 24 * 3'600'000);
    for (std::size_t i = 1; i < day.size(); ++i) ASSERT_FALSE(day[i].gap) << i;
    // A suspension of three hours: one gap minute where it ended, and the
    // view's times show the hole.
    f.wall += 3 * 3'600'000;
    f.Tick(10'000);
    const auto after = f.record.View(HistorySpan::OneDay, f.wall).points;
    EXPECT_TRUE(after.back().gap);
}

}  // namespace
}  // namespace hemu
