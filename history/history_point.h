#pragma once
// What the history keeps of the sampling cycle and what the history window
// draws from it. Plain values, so the window can be drawn and tested from a
// list made by hand, and the record can be tested without a window.
#include <cstdint>
#include <string>
#include <vector>

namespace hemu {

enum class HistorySpan {
    TenMinutes,  // every sample of the last ten minutes
    OneHour,     // every sample of the last hour
    OneDay,      // one point a minute for the last 24 hours
};

// A reading over the time a point stands for. For a single sample the three
// are the same; for a minute they are the minute's minimum, average and
// maximum.
struct HistoryRange {
    double low = 0;
    double mean = 0;
    double high = 0;
};

struct HistoryPoint {
    // Wall-clock time of the point's end, in seconds since 1970 (UTC).
    std::int64_t unixSeconds = 0;
    // The same instant in milliseconds: samples may come twice a second.
    std::int64_t unixMillis = 0;
    // Nothing was measured here (a sleep, a vanished interface, an interface
    // change): the window breaks the line rather than joining across it.
    bool gap = false;
    HistoryRange memoryPercent;
    HistoryRange cpuPercent;
    // Rates in bytes per second; the window converts them to the strip's unit.
    HistoryRange sentPerSecond;
    HistoryRange receivedPerSecond;
};

// Bytes counted for the monitored interface since the start of the local day
// and of the local month.
struct TrafficTotals {
    std::string interfaceName;
    std::uint64_t sentToday = 0;
    std::uint64_t receivedToday = 0;
    std::uint64_t sentThisMonth = 0;
    std::uint64_t receivedThisMonth = 0;
};

// What the history window is given each time it redraws: the points of the
// chosen span, oldest first, and the totals.
struct HistoryView {
    HistorySpan span = HistorySpan::TenMinutes;
    std::string interfaceName;
    std::vector<HistoryPoint> points;
    TrafficTotals totals;
    // Local time less UTC, in seconds, for the clock times the window shows.
    std::int32_t utcOffsetSeconds = 0;
};

}  // namespace hemu
