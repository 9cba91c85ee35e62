// RoundValue against an independent reference: schoolbook arithmetic on
// decimal digit strings, which has no range to leave. Where the exact result
// fits a Decimal, RoundValue must give it; where it does not, it must throw
// std::overflow_error, and nothing else.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "common/rounding.h"
#include "tests/fuzz/fuzz_input.h"

using hemu::fuzz::Check;

namespace {

// A signed whole number as its decimal digits, without leading zeros.
struct Big {
    // Zero is always stored as non-negative "0", so each number has just one form.
    bool negative = false;
    std::string digits = "0";
};

std::string Trimmed(std::string d) {
    // A string that is empty or all zeros has no such position and becomes "0".
    const std::size_t first = d.find_first_not_of('0');
    return first == std::string::npos ? "0" : d.substr(first);
}

int CompareMagnitude(const std::string& a, const std::string& b) {
    // Without leading zeros the longer number is the larger, so "9" is below "10"; only equal
    // lengths can be compared as text.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string AddMagnitudes(const std::string& a, const std::string& b) {
    std::string out;
    int carry = 0;
    // The carry keeps the loop going past the longer number: "5" + "5" writes 0, then one more
    // round writes the 1 of "10".
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int s = x + y + carry;
        out.insert(out.begin(), static_cast<char>('0' + s % 10));
        carry = s / 10;
    }
    return Trimmed(out);
}

// a - b for a >= b.
std::string SubtractMagnitudes(const std::string& a, const std::string& b) {
    std::string out;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int x = a[a.size() - 1 - i] - '0' - borrow;
        const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        // For 12 - 5, the digit 2 is below 5, so it borrows and gives 7; the next digit is 1 - 1 =
        // 0, and trimming "07" leaves "7". As a >= b, no borrow is left at the end.
        borrow = x < y ? 1 : 0;
        x = x + 10 * borrow - y;
        out.insert(out.begin(), static_cast<char>('0' + x));
    }
    return Trimmed(out);
}

Big Add(const Big& a, const Big& b) {
    if (a.negative == b.negative) return {a.negative, AddMagnitudes(a.digits, b.digits)};
    // With different signs the larger magnitude decides the sign and goes first, as
    // SubtractMagnitudes requires.
    const int c = CompareMagnitude(a.digits, b.digits);
    if (c == 0) return {};
    if (c > 0) return {a.negative, SubtractMagnitudes(a.digits, b.digits)};
    return {b.negative, SubtractMagnitudes(b.digits, a.digits)};
}

Big Shifted(Big v, std::size_t zeros) {
    // Zeros appended to "0" would make a leading zero and mislead the length test in
    // CompareMagnitude.
    if (v.digits != "0") v.digits.append(zeros, '0');
    return v;
}

// floor(v / 10^t).
Big FloorDivPow10(const Big& v, std::size_t t) {
    // With no more than t digits the magnitude is below 1, so the floor is 0, or -1 for anything
    // negative.
    if (v.digits.size() <= t) {
        const bool anything = v.digits != "0";
        return v.negative && anything ? Big{true, "1"} : Big{};
    }
    Big q{v.negative, v.digits.substr(0, v.digits.size() - t)};
    // Cutting digits rounds toward zero, so a negative value that loses a nonzero digit goes one
    // further down: -15 / 10 is cut to -1 and becomes -2, while -20 / 10 stays -2.
    const bool dropped = v.digits.find_first_not_of('0', v.digits.size() - t) != std::string::npos;
    if (v.negative && dropped) q.digits = AddMagnitudes(q.digits, "1");
    if (q.digits == "0") q.negative = false;
    return q;
}

Big FromInt(long long v) {
    Big b;
    b.negative = v < 0;
    // Negating after the cast to unsigned gives the right magnitude for the lowest long long too,
    // where negating the signed value would overflow.
    b.digits = std::to_string(v < 0 ? -static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v));
    if (b.digits == "0") b.negative = false;
    return b;
}

// The value as the text it shows with `significant` digits: ±M × 10^exponent.
void Shown(double value, int significant, Big& mantissa, long long& exponent) {
    char buf[64];
    // The format puts one digit before the point, hence the precision of one less. With 7 digits,
    // 1234.5 prints as 1.234500e+03, which becomes 1234500 and the exponent 3 - 6 = -3.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, value);
    const std::string text = buf;
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9') digits.push_back(text[i]);
    mantissa = {text[0] == '-', Trimmed(digits)};
    if (mantissa.digits == "0") mantissa.negative = false;
    exponent = std::stoll(text.substr(e + 1)) - (significant - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hemu::fuzz::Input in(data, size);
    const auto kind = in.Take<std::uint8_t>();
    const auto asDouble = in.Take<double>();
    const auto asFloat = in.Take<float>();
    // Digits far beyond what any caller passes, kept within a range the
    // reference computes quickly.
    const auto digits = static_cast<std::int16_t>(static_cast<int>(in.Take<std::uint8_t>()) - 60);
    // Any bias, or one of the three the program uses.
    const auto rawBias = in.Take<std::int16_t>();
    // The mask clears the sign bit, so the remainder is a valid index from 0 to 2.
    const std::int16_t bias = (kind & 2) ? rawBias : static_cast<std::int16_t>(std::array<int, 3>{0, 5, 9}[
                                                       static_cast<unsigned>(rawBias & 0x7FFF) % 3]);
    const bool useFloat = (kind & 1) != 0;
    // Infinities and NaN print without an exponent, which Shown could not take apart.
    if (useFloat ? !std::isfinite(asFloat) : !std::isfinite(asDouble)) return 0;

    Big m;
    long long e = 0;
    Shown(useFloat ? static_cast<double>(asFloat) : asDouble, useFloat ? 7 : 15, m, e);
    // Q = floor((value × 10^(digits+1) + bias) / 10) with value = m × 10^e.
    const long long k = e + digits + 1;
    Big q;
    // k is the power of ten left on m after scaling. From 0 up, m × 10^k is whole and the bias can
    // be added directly.
    if (k >= 0) {
        q = FloorDivPow10(Add(Shifted(m, static_cast<std::size_t>(k)), FromInt(bias)), 1);
    } else {
        // A negative k would leave a fraction, so both terms are multiplied by 10^s and the
        // divisor grows to match. For the float 2.5, digits 0 and bias 5: m = 2500000, k = -5, the
        // bias becomes 500000, and 3000000 / 10^6 gives 3.
        const auto s = static_cast<std::size_t>(-k);
        q = FloorDivPow10(Add(m, Shifted(FromInt(bias), s)), s + 1);
    }
    // The result q × 10^-digits in lowest terms.
    std::string coefficient = q.digits;
    long long exponent = -digits;
    // Trailing zeros move into the exponent, so 120 × 10^-2 becomes 12 × 10^-1 and the digit limit
    // below counts only digits that matter. The size test keeps a lone "0".
    while (coefficient.size() > 1 && coefficient.back() == '0') {
        coefficient.pop_back();
        ++exponent;
    }
    // Zero fits whatever exponent the digits argument left on it.
    const bool fits = coefficient == "0" || (coefficient.size() <= static_cast<std::size_t>(hemu::Decimal::kMaxDigits) &&
                                             exponent >= -hemu::Decimal::kMaxExponent &&
                                             exponent <= hemu::Decimal::kMaxExponent);
    const auto roundBias = static_cast<hemu::RoundBias>(bias);
    try {
        // The float is passed as a float, not widened first, so that RoundValue sees the type
        // whose 7 digits the reference used.
        const hemu::Decimal got = useFloat ? hemu::RoundValue(asFloat, digits, roundBias)
                                           : hemu::RoundValue(asDouble, digits, roundBias);
        // Check aborts and does not throw, so the handler below cannot hide a failure here.
        Check(fits);
        const std::string expected = (q.negative ? "-" : "") + coefficient + "e" + std::to_string(exponent);
        Check(got == hemu::Decimal::Parse(expected));
    } catch (const std::overflow_error&) {
        // An overflow is right only for a result outside the limits; an exception of another type
        // is not caught and ends the run.
        Check(!fits);
    }
    return 0;
}
