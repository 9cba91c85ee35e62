#pragma once
// The one rounding rule the displayed numbers, the gauge widths and the
// bit-rate captions share, done in exact decimal arithmetic so that a value
// such as 0.29 is not cut to 0.28 through its binary form.
#include <cstdint>

#include "common/decimal.h"

namespace hemu {

// What is added to the first dropped digit before the rest is cut off.
enum class RoundBias : std::int16_t {
    Cut = 0,               // keep the digits, drop the rest
    HalfUp = 5,            // ordinary rounding, halves up
    UpUnlessNextZero = 9,  // up, unless the first dropped digit is 0
};

// floor(value × 10^digits + bias ÷ 10) ÷ 10^digits. A float counts with the
// 7 significant digits it shows, a double with 15 (FromFloat, FromDouble).
// Throws std::domain_error for a value that is not finite and
// std::overflow_error only when the exact result itself is beyond the range
// of Decimal: any bias, any digits.
Decimal RoundValue(float value, std::int16_t digits, RoundBias bias);
Decimal RoundValue(double value, std::int16_t digits, RoundBias bias);
Decimal RoundValue(const Decimal& value, std::int16_t digits, RoundBias bias);

}  // namespace hemu
