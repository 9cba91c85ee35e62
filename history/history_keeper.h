#pragma once
// The record and the traffic totals together, as the application holds them:
// fed once a tick with what the sampling cycle has just read, and asked for
// views only when someone looks.
#include <cstdint>
#include <limits>
#include <string_view>

#include "history/history_record.h"
#include "history/traffic_ledger.h"
#include "platform/readings.h"

namespace hemu {

// What one sampling tick found, in the record's terms.
struct HistoryTick {
    std::int32_t memoryPercent = 0;
    std::int32_t cpuPercent = 0;
    // Rates in bytes per second and the counters' growth since the last
    // tick, both from two readings of the monitored interface (measured).
    bool measured = false;
    float sentPerSecond = 0;
    float receivedPerSecond = 0;
    std::uint64_t sentBytes = 0;
    std::uint64_t receivedBytes = 0;
};

class HistoryKeeper {
public:
    // Reads the wall clock, and the local offset once a minute: a change of
    // time zone or of daylight saving counts from the next minute. Returns
    // true on the first tick of a wall-clock minute, the owner's cue for its
    // once-a-minute save.
    bool AddTick(platform::Readings& readings, std::int64_t monotonicMicros, const HistoryTick& tick,
                 std::string_view interfaceName);

    HistoryView View(HistorySpan span, std::int64_t nowMillis, std::string_view interfaceName) const;
    TrafficTotals Totals(std::string_view interfaceName) const { return ledger_.Totals(interfaceName, today_); }

    const HistoryRecord& Record() const { return record_; }
    TrafficLedger& Ledger() { return ledger_; }
    const TrafficLedger& Ledger() const { return ledger_; }
    // The local day of the last tick, or of `Start`.
    std::int32_t Today() const { return today_; }
    // Before the first tick: today as the clock says, old days dropped.
    void Start(platform::Readings& readings);

private:
    void SetToday(std::int32_t day);

    HistoryRecord record_;
    TrafficLedger ledger_;
    std::int32_t offsetSeconds_ = 0;
    std::int64_t offsetMinute_ = std::numeric_limits<std::int64_t>::min();
    std::int32_t today_ = 0;
};

}  // namespace hemu
