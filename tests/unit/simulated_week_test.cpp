// A week of the program on the fake platform, in seconds of test time: every
// sampling tick and the placement ticks between them, with counters that
// wrap at 32 bits, an interface that vanishes and comes back, a clock that
// jumps over a suspend, and a second copy's nudges. What the strip shows is
// checked against the arithmetic all along, and nothing the program holds
// grows with the time it has run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using platform::IfKind;

constexpr std::int64_t kWeekSeconds = 7 * 24 * 3600;
// Bytes a second on the monitored interface: the receive counter wraps at
// 32 bits about once an hour, the send counter twice in the week.
constexpr std::uint64_t kReceivePerSecond = 1'234'000;
constexpr std::uint64_t kSendPerSecond = 15'000;
// The interface is gone for half a minute every six hours; the machine
// sleeps for an hour once, mid-week.
constexpr std::int64_t kVanishEvery = 6 * 3600;
constexpr std::int64_t kVanishFor = 30;
constexpr std::int64_t kSuspendAt = 3 * 24 * 3600 + 1234;
constexpr std::int64_t kSuspendSeconds = 3600;

class SimulatedWeekTest : public AppTest {
protected:
    void SetUp() override {
        UseTwoInterfaces();
        fake.interfaces.wrapsAt32Bits = true;
        fake.cpu.processorCount = 1;
    }

    // One second of the week: the interface moves its bytes, the processor
    // is a quarter busy, and the timers run (a sampling tick and ten
    // placement ticks).
    void Second() {
        auto& eth = fake.interfaces.rows.front();
        eth.inOctets += kReceivePerSecond;
        eth.outOctets += kSendPerSecond;
        cpuSeconds_ += 1;
        idle100ns_ += 7'500'000;
        fake.cpu.answers.push_back(platform::CpuTimes{{idle100ns_}, cpuSeconds_ * 10'000'000});
        fake.toolkit.Advance(1000);
    }

    // The records of the fake grow with every call; a test of a week keeps
    // only the last hour's.
    void ForgetRecords() {
        fake.toolkit.calls.clear();
        fake.desktop.calls.clear();
        fake.cpu.calls.clear();
        fake.interfaces.counterCalls.clear();
    }

    StripReadout Shown() { return app->Sampling().readout; }

    std::int64_t cpuSeconds_ = 86'400;
    std::int64_t idle100ns_ = 0;
};

TEST_F(SimulatedWeekTest, EveryReadingIsTheArithmeticsAndNothingGrows) {
    ASSERT_TRUE(StartApp());
    ASSERT_EQ(CurrentSettings().interfaceName, "eth0");
    for (int s = 0; s < 120; ++s) Second();
    // The steady picture, once the averaging ring is full of the same rate.
    const StripReadout steady = Shown();
    ASSERT_EQ(steady.cpuText, "25%");
    ASSERT_NE(steady.receiveText, steady.sendText);
    const std::size_t historySlots = app->Sampling().history.SlotCount();

    fake::FakeInterface gone;
    std::int64_t disturbedUntil = 0;
    int checked = 0;
    int vanished = 0;
    for (std::int64_t s = 120; s < kWeekSeconds; ++s) {
        if (s % kVanishEvery == 0) {
            gone = fake.interfaces.rows.front();
            fake.interfaces.rows.erase(fake.interfaces.rows.begin());
            fake.interfaces.newsQueue.push_back(platform::IfTableNews::Changed);
            ++vanished;
        } else if (s % kVanishEvery == kVanishFor) {
            // Made anew, as a driver reload does: its counters start again.
            gone.inOctets = 0;
            gone.outOctets = 0;
            fake.interfaces.rows.insert(fake.interfaces.rows.begin(), gone);
            fake.interfaces.newsQueue.push_back(platform::IfTableNews::Changed);
        }
        if (s == kSuspendAt) {
            // Nothing runs while the machine sleeps, but the program's clock
            // goes on; the processors' clock counts only time awake.
            fake.readings.clockSkewMicros += kSuspendSeconds * 1'000'000;
        }
        const bool present = s % kVanishEvery >= kVanishFor;
        if (present) {
            Second();
        } else {
            cpuSeconds_ += 1;
            idle100ns_ += 7'500'000;
            fake.cpu.answers.push_back(platform::CpuTimes{{idle100ns_}, cpuSeconds_ * 10'000'000});
            fake.toolkit.Advance(1000);
        }
        if (s % kVanishEvery == 0 || s % kVanishEvery == kVanishFor || s == kSuspendAt) {
            // The ring then holds the gap for as many ticks as it has slots.
            disturbedUntil = s + static_cast<std::int64_t>(historySlots) + 2;
        }
        const StripReadout now = Shown();
        // The CPU never waits for the interface.
        ASSERT_EQ(now.cpuText, "25%") << "second " << s;
        if (present && s > disturbedUntil) {
            ASSERT_EQ(now.receiveText, steady.receiveText) << "second " << s;
            ASSERT_EQ(now.sendText, steady.sendText) << "second " << s;
            ASSERT_EQ(now.receiveBar, steady.receiveBar) << "second " << s;
            ASSERT_EQ(now.receiveAverage, steady.receiveAverage) << "second " << s << ": the average drifted";
            ASSERT_EQ(now.sendAverage, steady.sendAverage) << "second " << s << ": the average drifted";
            ASSERT_EQ(now.cpuAverage, steady.cpuAverage) << "second " << s;
            ++checked;
        } else {
            // A gap, a wrap or a counter that starts again reads as no
            // traffic or the steady rate, never as a burst.
            ASSERT_LE(now.receiveBar, steady.receiveBar) << "second " << s;
            ASSERT_LE(now.sendBar, steady.sendBar) << "second " << s;
        }
        if (s % 3600 == 0) {
            ForgetRecords();
            // What the program holds does not grow with the time it runs.
            ASSERT_EQ(app->Sampling().history.SlotCount(), historySlots);
            ASSERT_LE(fake.cpu.answers.size(), 1u);
            ASSERT_LE(fake.toolkit.timers.size(), 4u);
            ASSERT_LE(fake.toolkit.windows.size(), 3u);
            ASSERT_TRUE(fake.toolkit.errors.empty()) << fake.toolkit.errors.front();
        }
    }
    EXPECT_EQ(vanished, static_cast<int>((kWeekSeconds - 1) / kVanishEvery));
    EXPECT_GT(checked, kWeekSeconds * 9 / 10);
    EXPECT_EQ(CurrentSettings().interfaceName, "eth0");
    EXPECT_FALSE(app->InterfaceMissing());
}

}  // namespace
}  // namespace hemu
