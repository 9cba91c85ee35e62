#include "strip/sampling.h"

#include <algorithm>
#include <cmath>

#include "common/rounding.h"

namespace hemu::sampling {

// The widths run on every tick, and the exact decimal path costs a few
// thousand instructions a call. Where plain arithmetic gives the same
// answer it is used instead; the tests hold both paths side by side.
namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

float Rate(std::uint32_t now, std::uint32_t previous, double elapsedMs) {
    if (!(elapsedMs > 0)) return 0;
    const std::uint32_t bytes = now - previous;  // modulo 2^32
    return static_cast<float>(static_cast<double>(bytes) / elapsedMs);
}

float WideRate(std::uint64_t now, std::uint64_t previous, double elapsedMs) {
    if (!(elapsedMs > 0) || now < previous) return 0;
    return static_cast<float>(static_cast<double>(now - previous) / elapsedMs);
}

namespace {

// v of 10000 or more, in thousands, millions, ... with the prefix after the
// unit's own (the unit is kilo: M, G, T).
std::string SuffixText(float v, char decimalMark) {
    static constexpr char kSuffixes[] = {'M', 'G', 'T'};
    const Decimal value = FromFloat(v);
    Decimal scaled = value.DivideByPow10(3);
    std::size_t step = 0;
    // Three whole digits at most: 1000 of one prefix is 1.0 of the next.
    while (scaled >= 1000 && step + 1 < std::size(kSuffixes)) {
        scaled = scaled.DivideByPow10(3);
        ++step;
    }
    const char suffix = kSuffixes[step];
    if (scaled >= 1000) return std::string("999") + suffix;  // beyond any link
    if (scaled >= 10) return RoundValue(scaled, 0, RoundBias::Cut).ToString(0, decimalMark) + suffix;
    return RoundValue(scaled, 1, RoundBias::Cut).ToString(1, decimalMark) + suffix;
}

}  // namespace

std::string RateText(float v, char decimalMark) {
    if (std::isinf(v) && v > 0) return "999T";
    if (v >= 10000) return SuffixText(v, decimalMark);
    if (v >= 9999) return "9999";
    if (v >= 100) return RoundValue(v, 0, RoundBias::Cut).ToString(0, decimalMark);
    if (v >= 10) return RoundValue(v, 1, RoundBias::Cut).ToString(1, decimalMark);
    if (v > 0) return RoundValue(v, 2, RoundBias::Cut).ToString(2, decimalMark);
    return std::string("0") + decimalMark + "00";
}

std::int16_t GaugeWidth(double scale, float rate) {
    if (!(scale > 0)) return 0;
    const double units = 15.0 / scale * static_cast<double>(rate);
    if (units >= 0 && units < 1e6) {
        // floor(units + 0.9) unless units + 0.9 sits so close to a whole
        // number that the decimal digits of units could fall either side.
        const double t = units + 0.9;
        const double whole = std::round(t);
        if (std::fabs(t - whole) > 1e-9) {
            const auto w = static_cast<std::int64_t>(std::floor(t));
            return w > 16 ? std::int16_t{16} : static_cast<std::int16_t>(w);
        }
    } else if (units >= 1e6) {
        return 16;
    }
    const auto w = RoundValue(units, 0, RoundBias::UpUnlessNextZero);
    return w > Decimal(16) ? std::int16_t{16} : static_cast<std::int16_t>(w.ToInt64());
}

std::int16_t CpuWidth(std::int16_t percent) {
    // percent * 0.16 has two decimals, which its shown digits hold exactly.
    const auto w = static_cast<std::int16_t>(FloorDiv(std::int64_t{percent} * 16 + 90, 100));
    return w == 1 ? std::int16_t{2} : w;
}

std::int16_t MemoryWidth(std::int32_t percent) {
    if (percent > -100000 && percent < 100000)
        return static_cast<std::int16_t>(FloorDiv(std::int64_t{percent} * 16 + 50, 100));
    return static_cast<std::int16_t>(RoundValue(percent * 0.16, 0, RoundBias::HalfUp).ToInt64());
}

std::int16_t MeanWidth(std::int32_t sum, std::int32_t n) {
    if (n <= 0) return 0;
    // floor(sum / n + 1/2) exactly; for small sums a quotient that is not a
    // half lies too far from one for its shown digits to cross it.
    if (sum > -(1 << 20) && sum < (1 << 20) && n < (1 << 15))
        return static_cast<std::int16_t>(FloorDiv(2 * std::int64_t{sum} + n, 2 * std::int64_t{n}));
    return static_cast<std::int16_t>(RoundValue(static_cast<double>(sum) / n, 0, RoundBias::HalfUp).ToInt64());
}

}  // namespace hemu::sampling
