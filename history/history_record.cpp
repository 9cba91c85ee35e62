#include "history/history_record.h"

#include <algorithm>

#include "history/calendar.h"

namespace hemu {

namespace {

constexpr std::int64_t kMinuteMillis = 60'000;

std::uint8_t Percent(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 100)); }

HistoryRange Same(double value) { return {value, value, value}; }

HistoryPoint PointOf(const HistoryRecord::StoredSample& s) {
    HistoryPoint p;
    p.unixMillis = s.unixMillis;
    p.unixSeconds = FloorDivide(s.unixMillis, 1000);
    p.gap = s.gap;
    if (s.gap) return p;
    p.memoryPercent = Same(s.memory);
    p.cpuPercent = Same(s.cpu);
    p.sentPerSecond = Same(s.sent);
    p.receivedPerSecond = Same(s.received);
    return p;
}

HistoryPoint PointOf(const HistoryRecord::StoredMinute& m) {
    HistoryPoint p;
    p.unixMillis = m.endMillis;
    p.unixSeconds = FloorDivide(m.endMillis, 1000);
    p.gap = m.gap;
    if (m.gap) return p;
    HistoryRange* ranges[4] = {&p.memoryPercent, &p.cpuPercent, &p.sentPerSecond, &p.receivedPerSecond};
    for (int k = 0; k < 4; ++k) *ranges[k] = {m.low[k], m.mean[k], m.high[k]};
    return p;
}

}  // namespace

HistoryRecord::HistoryRecord() = default;

void HistoryRecord::Add(const HistorySample& sample, std::string_view interfaceName) {
    bool gap = !sample.measured;
    if (anyYet_) {
        const std::int64_t wallMillis = sample.unixMillis - lastUnixMillis_;
        const std::int64_t steadyMillis = (sample.monotonicMicros - lastMonotonicMicros_) / 1000;
        if (wallMillis < 0) {
            ForgetAfter(sample.unixMillis);
            gap = true;
        } else if (wallMillis - steadyMillis > kClockJumpMillis || steadyMillis - wallMillis > kClockJumpMillis ||
                   wallMillis > kLateTickMillis) {
            gap = true;
        }
    }
    if (interfaceName != interface_) {
        interface_.assign(interfaceName);
        gap = true;
    }
    anyYet_ = true;
    lastUnixMillis_ = sample.unixMillis;
    lastMonotonicMicros_ = sample.monotonicMicros;

    StoredSample stored;
    stored.unixMillis = sample.unixMillis;
    stored.gap = gap;
    if (!gap) {
        stored.memory = Percent(sample.memoryPercent);
        stored.cpu = Percent(sample.cpuPercent);
        stored.sent = sample.sentPerSecond;
        stored.received = sample.receivedPerSecond;
    }
    samples_.Push(stored);

    const std::int64_t minute = FloorDivide(sample.unixMillis, kMinuteMillis);
    if (current_.open && current_.minute != minute) CloseMinute();
    if (!current_.open) {
        current_ = {};
        current_.open = true;
        current_.minute = minute;
    }
    current_.lastMillis = sample.unixMillis;
    if (gap) {
        current_.gap = true;
        return;
    }
    const float values[4] = {static_cast<float>(stored.memory), static_cast<float>(stored.cpu), stored.sent,
                             stored.received};
    if (current_.count == 0) {
        for (int k = 0; k < 4; ++k) current_.low[k] = current_.high[k] = values[k];
    }
    for (int k = 0; k < 4; ++k) {
        current_.low[k] = std::min(current_.low[k], values[k]);
        current_.high[k] = std::max(current_.high[k], values[k]);
        current_.sum[k] += values[k];
    }
    ++current_.count;
}

HistoryRecord::StoredMinute HistoryRecord::MinuteOf(const MinuteSums& sums, std::int64_t endMillis) const {
    StoredMinute m;
    m.endMillis = endMillis;
    m.gap = sums.gap || sums.count == 0;
    if (m.gap) return m;
    for (int k = 0; k < 4; ++k) {
        m.low[k] = sums.low[k];
        m.high[k] = sums.high[k];
        m.mean[k] = static_cast<float>(sums.sum[k] / sums.count);
    }
    return m;
}

void HistoryRecord::CloseMinute() {
    minutes_.Push(MinuteOf(current_, (current_.minute + 1) * kMinuteMillis));
    current_.open = false;
}

void HistoryRecord::ForgetAfter(std::int64_t unixMillis) {
    while (samples_.Size() > 0 && samples_.Newest().unixMillis > unixMillis) samples_.DropNewest();
    // A minute that ends after the start of this one is this one or later.
    const std::int64_t minuteStart = FloorDivide(unixMillis, kMinuteMillis) * kMinuteMillis;
    while (minutes_.Size() > 0 && minutes_.Newest().endMillis > minuteStart) minutes_.DropNewest();
    if (current_.open && current_.minute * kMinuteMillis >= minuteStart) current_.open = false;
}

HistoryView HistoryRecord::View(HistorySpan span, std::int64_t nowMillis) const {
    HistoryView view;
    view.span = span;
    view.interfaceName = interface_;
    if (span == HistorySpan::OneDay) {
        const std::int64_t from = nowMillis - 24 * 60 * kMinuteMillis;
        for (std::size_t i = 0; i < minutes_.Size(); ++i) {
            const StoredMinute& m = minutes_[i];
            if (m.endMillis > from && m.endMillis - kMinuteMillis < nowMillis) view.points.push_back(PointOf(m));
        }
        if (current_.open && current_.lastMillis > from && current_.lastMillis <= nowMillis)
            view.points.push_back(PointOf(MinuteOf(current_, current_.lastMillis)));
        return view;
    }
    const std::int64_t length = (span == HistorySpan::TenMinutes ? 10 : 60) * kMinuteMillis;
    const std::int64_t from = nowMillis - length;
    std::size_t first = samples_.Size();
    while (first > 0 && samples_[first - 1].unixMillis > from) --first;
    for (std::size_t i = first; i < samples_.Size(); ++i)
        if (samples_[i].unixMillis <= nowMillis) view.points.push_back(PointOf(samples_[i]));
    return view;
}

}  // namespace hemu
