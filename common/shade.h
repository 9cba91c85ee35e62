#pragma once
// The darker and lighter companions of a colour that the strip draws its
// edges, boxes and previous-sample tails in.
#include <cstdint>

namespace hemu {

// A value outside the two named ones leaves the colour as it is; the stored
// number is kept so that such a value stays representable.
enum class ShadeMode : std::int16_t { Darken = 1, Lighten = 2 };

// Darker or lighter companion of a 0x00BBGGRR colour; any other mode returns
// the colour unchanged. The highest byte of `colour` is
// always dropped.
// Darken divides each channel by `factor`, rounding half to even; a factor
// below 1 leaves the channels as they are rather than dividing by zero or
// producing negative channels.
// Lighten raises channels below 60 to 64 and multiplies by `factor` as a
// 16-bit signed product: a product beyond 16 bits wraps as int16 would.
// Channels above 255 then become 255; there is no clamp from below, so a
// negative channel (only from a negative or very large Lighten factor) borrows
// from its neighbours when the channels are put back together, and the sum is
// reduced to 32 bits. No caller passes such factors; the result is merely
// defined for them.
std::int32_t ShadeColor(std::int32_t colour, std::int16_t factor, ShadeMode mode);

}  // namespace hemu
