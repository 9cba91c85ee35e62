#include "common/rounding.h"

namespace hemu {

Decimal RoundValue(const Decimal& value, std::int16_t digits, RoundBias bias) {
    // floor(value × 10^digits + bias ÷ 10) ÷ 10^digits, with bias = 10q + r
    // (0 <= r < 10): the q whole units go on as they are, and r tenths carry
    // one unit exactly when the dropped part is at least (10 - r) tenths.
    // Nothing wider than the value and the result is ever formed, so every
    // result that fits is returned.
    const int b = static_cast<std::int16_t>(bias);
    const int wholes = b >= 0 ? b / 10 : -((-b + 9) / 10);
    const int tenths = b - 10 * wholes;
    const std::int64_t lastDigit = static_cast<std::int64_t>(value.Exponent()) + digits;
    if (value.IsZero() || lastDigit >= 0) {
        // No dropped part: r tenths never carry.
        return value + Decimal(wholes).DivideByPow10(digits);
    }
    Decimal kept;
    bool carries = false;
    if (lastDigit < -Decimal::kMaxExponent) {
        // value × 10^digits is a sliver of one unit, above or below zero; it
        // has no Decimal of its own, but its floor and carry are plain.
        kept = value.Sign() < 0 ? Decimal(-1) : Decimal(0);
        carries = tenths > 0 && value.Sign() < 0;
    } else {
        const Decimal shifted = value.MultiplyByPow10(digits);
        kept = shifted.Floor();
        // Compared as shifted >= kept + threshold: the dropped part itself
        // (one less a sliver, below zero) may need more digits than exist,
        // while a value that is not whole has at most 37 before its point.
        carries = tenths > 0 && shifted >= kept + Decimal(10 - tenths).DivideByPow10(1);
    }
    return (kept + Decimal(wholes + (carries ? 1 : 0))).DivideByPow10(digits);
}

Decimal RoundValue(float value, std::int16_t digits, RoundBias bias) {
    return RoundValue(FromFloat(value), digits, bias);
}

Decimal RoundValue(double value, std::int16_t digits, RoundBias bias) {
    return RoundValue(FromDouble(value), digits, bias);
}

}  // namespace hemu
