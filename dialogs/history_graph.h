#pragma once
// The arithmetic of the history window's graphs, apart from the window: the
// round steps of an axis, where each sample lands in a graph's pixels, where
// a line breaks, and the texts the window shows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/history_point.h"

namespace hemu::graph {

// An axis from 0 to `top` in `step`s of 1, 2 or 5 times a power of ten,
// no more than four of them, `top` at or above the highest value.
struct Axis {
    double top = 1;
    double step = 1;
};
Axis RoundAxis(double highest);

// The text at an axis line: no more decimals than the step needs, and from
// 10000 up in thousands with the unit's next prefix ("20M").
std::string AxisLabel(double value, double step, char decimalMark);

// The seconds a span covers.
std::int64_t SpanSeconds(HistorySpan span);

// Which of a point's readings a graph draws, and in which unit: the rates'
// bytes per second become the strip's kilobytes or kilobits per second.
enum class Series { Memory, Cpu, Send, Receive };
const HistoryRange& RangeOf(const HistoryPoint& p, Series s);
double InUnit(double value, Series s, bool kilobytes);

// A graph's plot area in client pixels.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

// The samples that land on one pixel column of a run: where the line enters
// and leaves the column, the highest and lowest it reaches there, and, for
// minutes, the band of their minimum and maximum (y grows downwards).
struct Column {
    int x = 0;
    int firstY = 0, lastY = 0;
    int minY = 0, maxY = 0;
    int bandTop = 0, bandBottom = 0;
};
// A line without a break: the columns left to right.
using Run = std::vector<Column>;

struct Placing {
    Box box;
    // The span ends at `endMillis` (the newest point) and goes back
    // `spanMillis`; older points are left out. Wall-clock milliseconds, as
    // the points' unixMillis: samples may come more than once a second.
    std::int64_t endMillis = 0;
    std::int64_t spanMillis = 600'000;
    double axisTop = 1;
};

int XOf(std::int64_t unixMillis, const Placing& at);
int YOf(double value, const Placing& at);

// The typical time between points, in milliseconds: a step more than three of these long is
// a break in the line, as a gap point is.
std::int64_t TypicalStep(const std::vector<HistoryPoint>& points);

// The graph's lines in pixels. A gap point, or a step back in time or far
// longer than the typical one, ends a run; a gap is never bridged.
std::vector<Run> Runs(const std::vector<HistoryPoint>& points, Series s, bool kilobytes, const Placing& at);

// The point under a client pixel column: the one nearest in time, nullptr
// when none lies within a typical step or that point is a gap.
const HistoryPoint* PointAt(const std::vector<HistoryPoint>& points, int x, const Placing& at);

// "hh:mm:ss" (or "hh:mm" for minutes) of local time.
std::string ClockText(std::int64_t unixMillis, std::int32_t utcOffsetSeconds, bool withSeconds);

// The read-out for the pointer: the time and the four values at it.
std::string ReadoutText(const HistoryPoint& p, HistorySpan span, std::int32_t utcOffsetSeconds, bool kilobytes,
                        char decimalMark);

// A byte count for the totals, in steps of a thousand: "512 B", "1.25 MB".
std::string BytesText(std::uint64_t bytes, char decimalMark);

}  // namespace hemu::graph
