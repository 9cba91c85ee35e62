#pragma once
// The arithmetic of one sampling tick, apart from where the readings come
// from and which elements they land on.
#include <cstdint>
#include <string>

namespace hemu::sampling {

// Bytes per millisecond between two readings of a 32-bit octet counter. The
// change is taken modulo 2^32, so a counter that passes 2^31 or wraps to 0
// still gives its true change; `elapsedMs` is the time actually elapsed.
float Rate(std::uint32_t now, std::uint32_t previous, double elapsedMs);

// The same for a 64-bit counter, which never wraps: `now` below `previous`
// is a counter that was reset, and is no change the caller may use.
float WideRate(std::uint64_t now, std::uint64_t previous, double elapsedMs);

// The number shown for v = factor × rate, always four glyphs at most:
// "9999" from 9999 up to 10000, then whole numbers, one decimal below 100
// and two below 10; "0.00" for nothing. From 10000 on, thousands with a
// suffix (the unit's next prefix up): "10M" to "999M", then "1.0G" to
// "9.9G", "10G" to "999G", and so on to "T"; digits are cut, never rounded
// up, as everywhere else on the strip.
std::string RateText(float v, char decimalMark);

// Width of the send or receive bar in drawing units: 15 units at the gauge's
// scale (kilobytes per second), at most 16.
std::int16_t GaugeWidth(double scale, float rate);

// Width of the CPU bar for a load in percent; never 1.
std::int16_t CpuWidth(std::int16_t percent);

// Width of the memory bar for a load in percent.
std::int16_t MemoryWidth(std::int32_t percent);

// Mean of a ring sum over n slots, rounded half up to a whole unit.
std::int16_t MeanWidth(std::int32_t sum, std::int32_t n);

}  // namespace hemu::sampling
