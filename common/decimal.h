#pragma once
// Exact base-10 numbers for everything the user reads: shown rates and the
// widths derived from them must not depend on binary floating-point noise.
#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace hemu {

// A number coefficient × 10^exponent, held in lowest terms (no trailing zero
// in the coefficient). Up to 38 significant digits and exponents within
// ±kMaxExponent are exact. Every operation returns its exact result whenever
// that result is in this range, however large the intermediate values; only
// a result outside it throws std::overflow_error, never a rounded one.
class Decimal {
public:
    static constexpr int kMaxDigits = 38;
    static constexpr int kMaxExponent = 100000;

    constexpr Decimal() noexcept = default;

    // Implicit on purpose, so that whole numbers mix freely with decimals
    // (`d + 1`, `d == 0`). Floating-point values have no implicit path: they
    // must go through FromFloat or FromDouble, which say how many digits count.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    constexpr Decimal(T value) noexcept : coef_(static_cast<Coef>(value)) {
        while (coef_ != 0 && coef_ % 10 == 0) {
            coef_ /= 10;
            ++exp_;
        }
    }

    // Accepts an optional sign, digits with an optional point, and an optional
    // exponent ("0.29", "-12.5", ".5", "1e-05", "1.5E+20"); nothing else, not
    // even blanks. Throws std::invalid_argument for malformed text and
    // std::overflow_error when the number is beyond the range above.
    static Decimal Parse(std::string_view text);

    // 10^exponent.
    static Decimal Pow10(int exponent);

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal operator-() const noexcept;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }

    // Exact scaling by 10^n (n may be negative); only the exponent changes.
    Decimal MultiplyByPow10(int n) const;
    Decimal DivideByPow10(int n) const;

    // Greatest whole number not greater than this one (toward minus infinity).
    Decimal Floor() const;

    int Sign() const noexcept { return coef_ > 0 ? 1 : (coef_ < 0 ? -1 : 0); }
    bool IsZero() const noexcept { return coef_ == 0; }
    bool IsInteger() const noexcept { return exp_ >= 0; }
    // The power of ten of the last digit: -2 for 0.05, 3 for 1000.
    int Exponent() const noexcept { return exp_; }

    // Lowest terms make equal values identical in their members.
    friend bool operator==(const Decimal& a, const Decimal& b) noexcept = default;
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) noexcept;

    // Plain decimal text, shortest form: no exponent, no trailing zeros, no
    // point for whole numbers ("0.05", "12.3", "2", "-3", "0").
    std::string ToString() const;

    // Fixed form with exactly `decimals` digits after `separator` and at least
    // one before it ("0.00", "10.0", "123" for 0 decimals). Extra digits are
    // rounded half away from zero, as display formats do; a value that rounds
    // to zero prints without a minus sign. Throws std::invalid_argument for
    // negative `decimals`.
    std::string ToString(int decimals, char separator = '.') const;

    // Throws std::domain_error when the value is not whole and
    // std::overflow_error when it is outside the range of std::int64_t.
    std::int64_t ToInt64() const;

private:
    __extension__ typedef __int128 Coef;

    __extension__ typedef unsigned __int128 Magnitude;

    // Brings (coef, exponent) to lowest terms; checks the range.
    static Decimal Make(Coef coef, std::int64_t exponent);
    // The same from a sign and a magnitude that may reach 3.4 × 10^38.
    static Decimal FromMagnitude(bool negative, Magnitude magnitude, std::int64_t exponent);
    static int CompareMagnitude(const Decimal& a, const Decimal& b) noexcept;

    Coef coef_ = 0;
    std::int32_t exp_ = 0;
};

// The decimal number a float shows with 7 significant digits, so 0.29f is
// exactly 0.29. Throws std::domain_error for infinities and NaN.
Decimal FromFloat(float value);

// The decimal number a double shows with 15 significant digits.
// Throws std::domain_error for infinities and NaN.
Decimal FromDouble(double value);

}  // namespace hemu
