#pragma once
// What the strip measured over the last day, fed once a tick by the sampling
// cycle that already runs: every sample of the last hour, and the minimum,
// average and maximum of each minute of the last 24 hours.
//
// Memory is fixed when the record is made and never grows: 7,200 samples
// (an hour at the shortest sampling interval, 500 ms) of 24 bytes and 1,440
// minutes of 64 bytes, about 265 KiB in all. A tick costs a few stores and
// comparisons; nothing is allocated or formatted until a view is asked for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_point.h"

namespace hemu {

// One tick's readings as the record takes them.
struct HistorySample {
    // Wall clock (for the times shown) and monotonic clock (for telling a
    // jump of the wall clock from time that passed).
    std::int64_t unixMillis = 0;
    std::int64_t monotonicMicros = 0;
    // The rates come from two readings of the same interface; false for a
    // tick with no interface, a failed read, or the first reading after a
    // change or a counter reset.
    bool measured = false;
    std::int32_t memoryPercent = 0;
    std::int32_t cpuPercent = 0;
    float sentPerSecond = 0;
    float receivedPerSecond = 0;
};

// A ring of fixed capacity, oldest first.
template <typename T>
class HistoryRing {
public:
    explicit HistoryRing(std::size_t capacity) : slots_(capacity) {}
    void Push(const T& value) {
        slots_[next_] = value;
        next_ = next_ + 1 == slots_.size() ? 0 : next_ + 1;
        if (count_ < slots_.size()) ++count_;
    }
    void DropNewest() {
        if (count_ == 0) return;
        next_ = next_ == 0 ? slots_.size() - 1 : next_ - 1;
        --count_;
    }
    std::size_t Size() const { return count_; }
    std::size_t Capacity() const { return slots_.size(); }
    // 0 is the oldest.
    const T& operator[](std::size_t i) const {
        const std::size_t start = next_ + slots_.size() - count_;
        return slots_[(start + i) % slots_.size()];
    }
    const T& Newest() const { return (*this)[count_ - 1]; }

private:
    std::vector<T> slots_;
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

class HistoryRecord {
public:
    static constexpr std::size_t kSampleSlots = 7200;
    static constexpr std::size_t kMinuteSlots = 1440;
    // A wall clock that moves this much more or less than the monotonic one
    // between two ticks was set or slept through; a tick this late came
    // after a suspension (no sampling interval is longer than 10 s).
    static constexpr std::int64_t kClockJumpMillis = 2000;
    static constexpr std::int64_t kLateTickMillis = 30'000;

    HistoryRecord();

    // Takes one tick. A tick that measured nothing, the first on another
    // interface and the first after a jump of the clock are kept as gaps, and
    // so is the minute they fall in. A clock set back forgets what now lies
    // in the future, so the record stays in time order.
    void Add(const HistorySample& sample, std::string_view interfaceName);

    // The points of `span` up to `nowMillis`, oldest first, with the
    // interface's name; the totals are the owner's to fill in. The minute
    // under way is the last point of a day's span.
    HistoryView View(HistorySpan span, std::int64_t nowMillis) const;

    const std::string& InterfaceName() const { return interface_; }
    std::size_t SampleCount() const { return samples_.Size(); }
    std::size_t MinuteCount() const { return minutes_.Size(); }

    struct StoredSample {
        std::int64_t unixMillis = 0;
        float sent = 0, received = 0;
        std::uint8_t memory = 0, cpu = 0;
        bool gap = true;
    };
    // Memory, CPU, sent, received.
    struct StoredMinute {
        std::int64_t endMillis = 0;
        float low[4] = {}, mean[4] = {}, high[4] = {};
        bool gap = true;
    };

private:
    struct MinuteSums {
        std::int64_t minute = 0;
        std::int64_t lastMillis = 0;
        bool open = false;
        bool gap = false;
        std::uint32_t count = 0;
        float low[4] = {}, high[4] = {};
        double sum[4] = {};
    };
    void CloseMinute();
    StoredMinute MinuteOf(const MinuteSums& sums, std::int64_t endMillis) const;
    void ForgetAfter(std::int64_t unixMillis);

    HistoryRing<StoredSample> samples_{kSampleSlots};
    HistoryRing<StoredMinute> minutes_{kMinuteSlots};
    MinuteSums current_;
    std::string interface_;
    bool anyYet_ = false;
    std::int64_t lastUnixMillis_ = 0;
    std::int64_t lastMonotonicMicros_ = 0;
};

}  // namespace hemu
