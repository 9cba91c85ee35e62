#pragma once
// Colour shading and decimal rounding shared by the strip and the options
// dialog. Both are pure functions.
#include <cstdint>

#include "common/decimal.h"

namespace hemu {

// Shading modes of ShadeColor.
constexpr std::int16_t kShadeDarken = 1;
constexpr std::int16_t kShadeLighten = 2;

// Darker (mode 1) or lighter (mode 2) companion of a 0x00BBGGRR colour; any
// other mode returns the colour unchanged. The highest byte of `colour` is
// always dropped.
// Mode 1 divides each channel by `factor`, rounding half to even; a factor
// below 1 leaves the channels as they are rather than dividing by zero or
// producing negative channels.
// Mode 2 raises channels below 60 to 64 and multiplies by `factor` as a
// 16-bit signed product: a product beyond 16 bits wraps as int16 would.
// Channels above 255 then become 255; there is no clamp from below, so a
// negative channel (only from a negative or very large mode 2 factor) borrows
// from its neighbours when the channels are put back together, and the sum is
// reduced to 32 bits. No caller passes such factors; the result is merely
// defined for them.
std::int32_t ShadeColor(std::int32_t colour, std::int16_t factor, std::int16_t mode);

// floor(value × 10^digits + bias ÷ 10) ÷ 10^digits in exact decimal
// arithmetic: bias 0 cuts, 5 rounds half up, 9 rounds up unless the next
// decimal digit is 0. A float counts with the 7 significant digits it shows,
// a double with 15 (FromFloat, FromDouble). Throws std::domain_error for a
// value that is not finite and std::overflow_error when the exact result is
// beyond the range of Decimal.
Decimal RoundValue(float value, std::int16_t digits, std::int16_t bias);
Decimal RoundValue(double value, std::int16_t digits, std::int16_t bias);
Decimal RoundValue(const Decimal& value, std::int16_t digits, std::int16_t bias);

}  // namespace hemu
