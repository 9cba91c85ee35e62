#include "app/averaging.h"

#include "strip/sampling.h"

namespace hemu {

void AveragingHistory::Reset(std::int16_t lastSlot) {
    slots_.assign(static_cast<std::size_t>(lastSlot < 0 ? 0 : lastSlot) + 1, BarWidths{});
    sums_ = {};
    position_ = 0;
}

void AveragingHistory::Push(BarWidths widths) {
    slots_[static_cast<std::size_t>(position_)] = widths;
    sums_.send += widths.send;
    sums_.receive += widths.receive;
    sums_.cpu += widths.cpu;
}

BarWidths AveragingHistory::Previous() const {
    const auto p = static_cast<std::size_t>(position_);
    return slots_[p == 0 ? slots_.size() - 1 : p - 1];
}

BarWidths AveragingHistory::MeanWidths() const {
    const auto n = static_cast<std::int32_t>(slots_.size());
    return {sampling::MeanWidth(sums_.send, n), sampling::MeanWidth(sums_.receive, n),
            sampling::MeanWidth(sums_.cpu, n)};
}

bool AveragingHistory::CpuMeanExceeds(std::int16_t width) const {
    return static_cast<double>(sums_.cpu) / static_cast<double>(slots_.size()) > width;
}

void AveragingHistory::Advance() {
    const auto next = static_cast<std::size_t>(position_) + 1;
    position_ = static_cast<std::int16_t>(next < slots_.size() ? next : 0);
    const BarWidths& oldest = slots_[static_cast<std::size_t>(position_)];
    sums_.send -= oldest.send;
    sums_.receive -= oldest.receive;
    sums_.cpu -= oldest.cpu;
}

}  // namespace hemu
