#include "history/history_keeper.h"

#include "history/calendar.h"

namespace hemu {

void HistoryKeeper::Start(platform::Readings& readings) {
    const std::int64_t now = readings.WallClockMillis();
    offsetSeconds_ = readings.LocalOffsetSeconds();
    offsetMinute_ = FloorDivide(now, 60'000);
    today_ = LocalDay(now, offsetSeconds_);
    ledger_.DropOldDays(today_);
}

void HistoryKeeper::SetToday(std::int32_t day) {
    if (day == today_) return;
    today_ = day;
    ledger_.DropOldDays(day);
}

bool HistoryKeeper::AddTick(platform::Readings& readings, std::int64_t monotonicMicros, const HistoryTick& tick,
                           std::string_view interfaceName) {
    const std::int64_t now = readings.WallClockMillis();
    const std::int64_t minute = FloorDivide(now, 60'000);
    const bool newMinute = minute != offsetMinute_;
    if (newMinute) {
        offsetMinute_ = minute;
        offsetSeconds_ = readings.LocalOffsetSeconds();
    }
    SetToday(LocalDay(now, offsetSeconds_));
    record_.Add({now, monotonicMicros, tick.measured, tick.memoryPercent, tick.cpuPercent, tick.sentPerSecond,
                 tick.receivedPerSecond},
                interfaceName);
    if (tick.measured && !interfaceName.empty())
        ledger_.Add(interfaceName, today_, tick.sentBytes, tick.receivedBytes);
    return newMinute;
}

HistoryView HistoryKeeper::View(HistorySpan span, std::int64_t nowMillis, std::string_view interfaceName) const {
    HistoryView view = record_.View(span, nowMillis);
    view.totals = Totals(interfaceName);
    return view;
}

}  // namespace hemu
