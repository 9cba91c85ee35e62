#include "common/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace hemu {

namespace {

__extension__ typedef __int128 Int128;

constexpr Int128 Pow10Coef(int n) noexcept {
    Int128 result = 1;
    for (int i = 0; i < n; ++i) {
        result *= 10;
    }
    return result;
}

// Coefficients stay strictly below this in magnitude; 10^38 itself still
// fits in 128 bits, so sums of two in-range values can be checked first.
constexpr Int128 kCoefLimit = Pow10Coef(Decimal::kMaxDigits);

Int128 Abs(Int128 v) noexcept { return v < 0 ? -v : v; }

int DigitCount(Int128 v) noexcept {
    v = Abs(v);
    int count = 1;
    while (v >= 10) {
        v /= 10;
        ++count;
    }
    return count;
}

std::string Digits(Int128 v) {
    v = Abs(v);
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    return text;
}

[[noreturn]] void Overflow() { throw std::overflow_error("Decimal: result out of range"); }

__extension__ typedef unsigned __int128 Magnitude;

Magnitude AbsMagnitude(Int128 v) noexcept { return v < 0 ? static_cast<Magnitude>(-v) : static_cast<Magnitude>(v); }

// How often `divisor` divides v (v not zero).
int Valuation(Int128 v, int divisor) noexcept {
    int count = 0;
    while (v % divisor == 0) {
        v /= divisor;
        ++count;
    }
    return count;
}

Int128 DivideByPower(Int128 v, int base, int times) noexcept {
    for (int i = 0; i < times; ++i) v /= base;
    return v;
}

std::int64_t ParseExponent(std::string_view text) {
    if (text.empty()) {
        throw std::invalid_argument("Decimal: missing exponent");
    }
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        throw std::invalid_argument("Decimal: missing exponent");
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            throw std::invalid_argument("Decimal: bad exponent");
        }
        // Saturate: anything this large is out of range whatever the digits.
        if (value < 10LL * Decimal::kMaxExponent) {
            value = value * 10 + (c - '0');
        }
    }
    return negative ? -value : value;
}

template <typename T>
Decimal FromShown(T value, int significantDigits) {
    if (!std::isfinite(value)) {
        throw std::domain_error("Decimal: value is not finite");
    }
    char buffer[64];
    // Scientific form with precision p prints p + 1 significant digits,
    // correctly rounded from the exact binary value.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                         std::chars_format::scientific, significantDigits - 1);
    if (ec != std::errc()) {
        throw std::domain_error("Decimal: value cannot be shown");
    }
    return Decimal::Parse(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

}  // namespace

Decimal Decimal::FromMagnitude(bool negative, Magnitude magnitude, std::int64_t exponent) {
    // Lowest terms first: a wide intermediate such as 10^38 may still be
    // 1e38, which fits.
    while (magnitude != 0 && magnitude % 10 == 0) {
        magnitude /= 10;
        ++exponent;
    }
    if (magnitude >= static_cast<Magnitude>(kCoefLimit)) Overflow();
    const auto coef = static_cast<Coef>(magnitude);
    return Make(negative ? -coef : coef, exponent);
}

Decimal Decimal::Make(Coef coef, std::int64_t exponent) {
    if (Abs(coef) >= kCoefLimit) {
        Overflow();
    }
    Decimal result;
    if (coef == 0) {
        return result;
    }
    while (coef % 10 == 0) {
        coef /= 10;
        ++exponent;
    }
    if (exponent > kMaxExponent || exponent < -kMaxExponent) {
        Overflow();
    }
    result.coef_ = coef;
    result.exp_ = static_cast<std::int32_t>(exponent);
    return result;
}

Decimal Decimal::Parse(std::string_view text) {
    std::string_view rest = text;
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // Significant digits are gathered without the point; `pointShift` counts
    // the digits after it.
    std::string digits;
    std::int64_t pointShift = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    std::size_t i = 0;
    for (; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c >= '0' && c <= '9') {
            seenDigit = true;
            if (!digits.empty() || c != '0') {
                digits.push_back(c);
            }
            if (seenPoint) {
                ++pointShift;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit) {
        throw std::invalid_argument("Decimal: not a number: " + std::string(text));
    }
    std::int64_t exponent = 0;
    if (i < rest.size()) {
        if (rest[i] != 'e' && rest[i] != 'E') {
            throw std::invalid_argument("Decimal: not a number: " + std::string(text));
        }
        exponent = ParseExponent(rest.substr(i + 1));
    }
    if (digits.empty()) {
        return Decimal();
    }
    // Trailing zeros only move the exponent; dropping them here lets long
    // runs of zeros parse without counting as significant digits.
    std::size_t last = digits.find_last_not_of('0');
    exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
    digits.resize(last + 1);
    if (digits.size() > static_cast<std::size_t>(kMaxDigits)) {
        Overflow();
    }
    Coef coef = 0;
    for (const char c : digits) {
        coef = coef * 10 + (c - '0');
    }
    return Make(negative ? -coef : coef, exponent - pointShift);
}

Decimal Decimal::Pow10(int exponent) { return Make(1, exponent); }

Decimal operator+(const Decimal& a, const Decimal& b) {
    if (a.coef_ == 0) {
        return b;
    }
    if (b.coef_ == 0) {
        return a;
    }
    const Decimal& high = a.exp_ >= b.exp_ ? a : b;
    const Decimal& low = a.exp_ >= b.exp_ ? b : a;
    const std::int64_t shift = static_cast<std::int64_t>(high.exp_) - low.exp_;
    // The low operand's last digit is not zero, and nothing of the high one
    // lands on it: with the high one 39 or more places up, the sum needs
    // more digits than a Decimal has.
    if (shift > Decimal::kMaxDigits) {
        Overflow();
    }
    const Magnitude lowMagnitude = AbsMagnitude(low.coef_);
    Magnitude highMagnitude = AbsMagnitude(high.coef_);
    const auto factor = static_cast<Magnitude>(Pow10Coef(static_cast<int>(shift)));
    // At 2 × 10^38 or more, no low operand (below 10^38) can bring the sum
    // back into range; below that, every step fits in 128 unsigned bits.
    const Magnitude ceiling = 2 * static_cast<Magnitude>(kCoefLimit);
    if (highMagnitude > (ceiling - 1) / factor) {
        Overflow();
    }
    highMagnitude *= factor;
    const bool highNegative = high.coef_ < 0;
    const bool lowNegative = low.coef_ < 0;
    if (highNegative == lowNegative) {
        return Decimal::FromMagnitude(highNegative, highMagnitude + lowMagnitude, low.exp_);
    }
    if (highMagnitude >= lowMagnitude) {
        return Decimal::FromMagnitude(highNegative, highMagnitude - lowMagnitude, low.exp_);
    }
    return Decimal::FromMagnitude(lowNegative, lowMagnitude - highMagnitude, low.exp_);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
    if (a.coef_ == 0 || b.coef_ == 0) {
        return Decimal();
    }
    // The tens the product ends in come from twos of one factor meeting fives
    // of the other. Taken out first, they cannot overflow a product whose
    // lowest terms fit.
    Decimal::Coef x = a.coef_;
    Decimal::Coef y = b.coef_;
    const int twosX = Valuation(x, 2), twosY = Valuation(y, 2);
    const int fivesX = Valuation(x, 5), fivesY = Valuation(y, 5);
    const int tens = std::min(twosX + twosY, fivesX + fivesY);
    const int twosFromX = std::min(twosX, tens);
    const int fivesFromX = std::min(fivesX, tens);
    x = DivideByPower(DivideByPower(x, 2, twosFromX), 5, fivesFromX);
    y = DivideByPower(DivideByPower(y, 2, tens - twosFromX), 5, tens - fivesFromX);
    if (Abs(x) > (kCoefLimit - 1) / Abs(y)) {
        Overflow();
    }
    return Decimal::Make(x * y, static_cast<std::int64_t>(a.exp_) + b.exp_ + tens);
}

Decimal Decimal::operator-() const noexcept {
    // Lowest terms and the range are symmetric, so no check is needed.
    Decimal result = *this;
    result.coef_ = -coef_;
    return result;
}

Decimal Decimal::MultiplyByPow10(int n) const {
    if (coef_ == 0) {
        return *this;
    }
    return Make(coef_, static_cast<std::int64_t>(exp_) + n);
}

Decimal Decimal::DivideByPow10(int n) const {
    if (coef_ == 0) {
        return *this;
    }
    return Make(coef_, static_cast<std::int64_t>(exp_) - n);
}

Decimal Decimal::Floor() const {
    if (exp_ >= 0) {
        return *this;
    }
    const int shift = -exp_;
    if (shift >= kMaxDigits) {
        // The magnitude is below 1 here.
        return coef_ < 0 ? Decimal(-1) : Decimal();
    }
    const Coef divisor = Pow10Coef(shift);
    Coef quotient = coef_ / divisor;
    if (coef_ % divisor < 0) {
        --quotient;
    }
    return Make(quotient, 0);
}

int Decimal::CompareMagnitude(const Decimal& a, const Decimal& b) noexcept {
    const int digitsA = DigitCount(a.coef_);
    const int digitsB = DigitCount(b.coef_);
    // Position of the leading digit decides unless both lead at the same place.
    const std::int64_t leadA = static_cast<std::int64_t>(a.exp_) + digitsA;
    const std::int64_t leadB = static_cast<std::int64_t>(b.exp_) + digitsB;
    if (leadA != leadB) {
        return leadA < leadB ? -1 : 1;
    }
    // Same leading place: padding the shorter coefficient to the longer one's
    // length keeps it below 10^kMaxDigits.
    Coef x = Abs(a.coef_);
    Coef y = Abs(b.coef_);
    if (digitsA < digitsB) {
        x *= Pow10Coef(digitsB - digitsA);
    } else {
        y *= Pow10Coef(digitsA - digitsB);
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) noexcept {
    const int signA = a.Sign();
    const int signB = b.Sign();
    if (signA != signB || signA == 0) {
        return signA <=> signB;
    }
    const int magnitude = Decimal::CompareMagnitude(a, b);
    return (signA > 0 ? magnitude : -magnitude) <=> 0;
}

std::string Decimal::ToString() const {
    std::string text = Digits(coef_);
    if (exp_ >= 0) {
        if (coef_ != 0) {
            text.append(static_cast<std::size_t>(exp_), '0');
        }
    } else {
        const auto decimals = static_cast<std::size_t>(-exp_);
        if (text.size() <= decimals) {
            text.insert(0, decimals - text.size() + 1, '0');
        }
        text.insert(text.size() - decimals, 1, '.');
    }
    if (coef_ < 0) {
        text.insert(text.begin(), '-');
    }
    return text;
}

std::string Decimal::ToString(int decimals, char separator) const {
    if (decimals < 0) {
        throw std::invalid_argument("Decimal: negative count of decimals");
    }
    const Decimal scaled = MultiplyByPow10(decimals);
    const Decimal magnitude = scaled.coef_ < 0 ? -scaled : scaled;
    // Floor first and compare with the half above it, so that no sum needs
    // more digits than the value itself.
    Decimal units = magnitude.Floor();
    // A value that is not whole has at most 37 digits before its point, so
    // the half above its floor fits.
    if (!magnitude.IsInteger() && magnitude >= units + Decimal::Make(5, -1)) {
        units += 1;
    }
    // Whole and non-negative, so its shortest form is a plain digit string.
    std::string text = units.ToString();
    const auto width = static_cast<std::size_t>(decimals) + 1;
    if (text.size() < width) {
        text.insert(0, width - text.size(), '0');
    }
    if (decimals > 0) {
        text.insert(text.size() - static_cast<std::size_t>(decimals), 1, separator);
    }
    if (coef_ < 0 && !units.IsZero()) {
        text.insert(text.begin(), '-');
    }
    return text;
}

std::int64_t Decimal::ToInt64() const {
    if (exp_ < 0) {
        throw std::domain_error("Decimal: not a whole number");
    }
    constexpr Coef kMin = std::numeric_limits<std::int64_t>::min();
    constexpr Coef kMax = std::numeric_limits<std::int64_t>::max();
    // 10^19 already exceeds the range, and a coefficient outside it would make
    // the product below too large for 128 bits.
    if (exp_ > 18 || coef_ < kMin || coef_ > kMax) {
        throw std::overflow_error("Decimal: out of range of a 64-bit integer");
    }
    const Coef value = coef_ * Pow10Coef(exp_);
    if (value < kMin || value > kMax) {
        throw std::overflow_error("Decimal: out of range of a 64-bit integer");
    }
    return static_cast<std::int64_t>(value);
}

Decimal FromFloat(float value) { return FromShown(value, 7); }

Decimal FromDouble(double value) { return FromShown(value, 15); }

}  // namespace hemu
