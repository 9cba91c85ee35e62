#include "strip/sampling.h"

#include <algorithm>

#include "common/module1.h"

namespace hemu::sampling {

float Rate(std::uint32_t now, std::uint32_t previous, double elapsedMs) {
    if (!(elapsedMs > 0)) return 0;
    const std::uint32_t bytes = now - previous;  // modulo 2^32
    return static_cast<float>(static_cast<double>(bytes) / elapsedMs);
}

std::string RateText(float v, char decimalMark) {
    if (v >= 9999) return "9999";
    if (v >= 100) return RoundValue(v, 0, 0).ToString(0, decimalMark);
    if (v >= 10) return RoundValue(v, 1, 0).ToString(1, decimalMark);
    if (v > 0) return RoundValue(v, 2, 0).ToString(2, decimalMark);
    return std::string("0") + decimalMark + "00";
}

std::int16_t GaugeWidth(std::int16_t scale, float rate) {
    if (scale <= 0) return 0;
    const double units = 15.0 / scale * static_cast<double>(rate);
    const auto w = RoundValue(units, 0, 9);
    return w > Decimal(16) ? std::int16_t{16} : static_cast<std::int16_t>(w.ToInt64());
}

std::int16_t CpuWidth(std::int16_t percent) {
    const auto w = static_cast<std::int16_t>(RoundValue(percent * 0.16, 0, 9).ToInt64());
    return w == 1 ? std::int16_t{2} : w;
}

std::int16_t MemoryWidth(std::int32_t percent) {
    return static_cast<std::int16_t>(RoundValue(percent * 0.16, 0, 5).ToInt64());
}

std::int16_t MeanWidth(std::int32_t sum, std::int32_t n) {
    if (n <= 0) return 0;
    return static_cast<std::int16_t>(RoundValue(static_cast<double>(sum) / n, 0, 5).ToInt64());
}

}  // namespace hemu::sampling
