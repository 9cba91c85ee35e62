#pragma once
// The averaging ring behind the average marks of the CPU, send and receive
// gauges: the last widths of each bar and their running sums, all at one
// shared position.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hemu {

// One tick's bar widths, in drawing units.
struct BarWidths {
    std::int16_t send = 0, receive = 0, cpu = 0;
};

class AveragingHistory {
public:
    struct Sums {
        std::int32_t send = 0, receive = 0, cpu = 0;
    };

    // Fresh slots 0 to lastSlot, sums and position 0.
    void Reset(std::int16_t lastSlot);

    // Stores the tick's widths at the current slot and counts them in the
    // sums; the slot stays current until Advance().
    void Push(BarWidths widths);
    // The slot before the current one: with a single slot, the current one.
    BarWidths Previous() const;
    // Each bar's mean width over every slot, rounded half up.
    BarWidths MeanWidths() const;
    // Whether the CPU bar's exact mean, before rounding, passes `width`.
    bool CpuMeanExceeds(std::int16_t width) const;
    // Moves to the next slot and takes the widths it still holds, the
    // oldest, out of the sums, so that they cover the slots to be pushed over.
    void Advance();

    std::size_t SlotCount() const { return slots_.size(); }
    std::int16_t Position() const { return position_; }
    BarWidths Slot(std::size_t i) const { return slots_.at(i); }
    Sums Totals() const { return sums_; }

private:
    std::vector<BarWidths> slots_;
    Sums sums_;
    std::int16_t position_ = 0;
};

}  // namespace hemu
