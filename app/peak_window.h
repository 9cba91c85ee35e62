#pragma once
// The highest rate of the last minute, which the automatic gauge scale
// follows: one slot per second of the monotonic clock, so the cost stays
// the same whatever the sampling interval.
#include <algorithm>
#include <array>
#include <cstdint>

namespace hemu {

class PeakWindow {
public:
    static constexpr std::int64_t kSeconds = 60;

    void Add(std::int64_t micros, float rate) {
        const std::int64_t second = micros / 1'000'000;
        Slot& slot = slots_[Index(second)];
        if (!slot.used || slot.second != second) slot = {second, rate, true};
        slot.peak = std::max(slot.peak, rate);
    }

    // The highest rate added within the minute up to `micros`; 0 for none.
    float Highest(std::int64_t micros) const {
        const std::int64_t now = micros / 1'000'000;
        float highest = 0;
        for (const Slot& slot : slots_)
            if (slot.used && slot.second <= now && now - slot.second < kSeconds) highest = std::max(highest, slot.peak);
        return highest;
    }

private:
    struct Slot {
        std::int64_t second = 0;
        float peak = 0;
        bool used = false;
    };
    static std::size_t Index(std::int64_t second) {
        const std::int64_t k = second % kSeconds;
        return static_cast<std::size_t>(k < 0 ? k + kSeconds : k);
    }
    std::array<Slot, kSeconds> slots_{};
};

}  // namespace hemu
