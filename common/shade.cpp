#include "common/shade.h"

namespace hemu {

namespace {

// c ÷ factor as a real division rounded half to even, for c >= 0, factor >= 1.
std::int32_t DivideHalfEven(std::int32_t c, std::int32_t factor) {
    std::int32_t quotient = c / factor;
    const std::int32_t twiceRest = 2 * (c % factor);
    if (twiceRest > factor || (twiceRest == factor && quotient % 2 != 0)) {
        ++quotient;
    }
    return quotient;
}

std::int32_t ShadeChannel(std::int32_t c, std::int16_t factor, ShadeMode mode) {
    if (mode == ShadeMode::Darken) {
        if (factor >= 1) {
            c = DivideHalfEven(c, factor);
        }
    } else if (mode == ShadeMode::Lighten) {
        if (c < 60) {
            c = 64;
        }
        // The product is formed in 32 bits, where it cannot overflow, and
        // then wrapped to 16 bits (modular since C++20).
        c = static_cast<std::int16_t>(c * factor);
    }
    return c > 255 ? 255 : c;
}

}  // namespace

std::int32_t ShadeColor(std::int32_t colour, std::int16_t factor, ShadeMode mode) {
    const auto bits = static_cast<std::uint32_t>(colour);
    const std::int64_t red = ShadeChannel(static_cast<std::int32_t>(bits & 0xFFu), factor, mode);
    const std::int64_t green = ShadeChannel(static_cast<std::int32_t>((bits >> 8) & 0xFFu), factor, mode);
    const std::int64_t blue = ShadeChannel(static_cast<std::int32_t>((bits >> 16) & 0xFFu), factor, mode);
    // Negative channels can push the sum just past 32 bits; reduce it modulo 2^32.
    return static_cast<std::int32_t>(red + 256 * green + 65536 * blue);
}

}  // namespace hemu
