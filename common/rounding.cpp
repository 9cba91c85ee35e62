#include "common/rounding.h"

namespace hemu {

Decimal RoundValue(const Decimal& value, std::int16_t digits, RoundBias bias) {
    // One decimal more than kept, so the bias acts on the first dropped digit.
    const Decimal scale = Decimal::Pow10(digits + 1);
    const Decimal shifted = (value * scale + Decimal(static_cast<std::int16_t>(bias))).DivideByPow10(1);
    return shifted.Floor().DivideByPow10(digits);
}

Decimal RoundValue(float value, std::int16_t digits, RoundBias bias) {
    return RoundValue(FromFloat(value), digits, bias);
}

Decimal RoundValue(double value, std::int16_t digits, RoundBias bias) {
    return RoundValue(FromDouble(value), digits, bias);
}

}  // namespace hemu
