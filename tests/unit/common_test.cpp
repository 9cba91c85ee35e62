/*
 * Tests the exact decimal type, the colour shading and the rounding built on decimals. Most tests
 * walk a table of inputs and expected results and print the failing row. Decimals are made from
 * text or from the shown digits of a float or double, and compared by value or by their printed
 * text. The error cases tell malformed text, results out of range and values without a decimal
 * form apart by exception type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

#include "common/decimal.h"
#include "common/rounding.h"
#include "common/shade.h"

namespace hemu {

// Readable failure messages instead of raw bytes.
inline void PrintTo(const Decimal& value, std::ostream* os) { *os << value.ToString(); }

namespace {

// Keeps the tables short. It throws whatever Parse throws, so the error tests can go through it
// too.
Decimal D(const char* text) { return Decimal::Parse(text); }

// Red is the lowest byte and blue the third: Rgb(1, 2, 3) is 1 + 512 + 196608 = 197121, or
// 0x030201. Channels are not masked, so they must lie in 0 to 255.
constexpr std::int32_t Rgb(std::int32_t r, std::int32_t g, std::int32_t b) {
    return r + 256 * g + 65536 * b;
}

// ---------------------------------------------------------------- Decimal

TEST(DecimalParse, GivesShortestPlainText) {
    // The printed form has no exponent, no leading or trailing zeros that carry no value, no plus
    // sign and no minus on zero. Very long numbers pass when they have few significant digits,
    // because the zeros are held by the exponent; the last row uses all 38 digits.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"0.29", "0.29"},
        {"-12.5", "-12.5"},
        {"12.30", "12.3"},
        {"007", "7"},
        {"+3", "3"},
        {"-3", "-3"},
        {".5", "0.5"},
        {"5.", "5"},
        {"0", "0"},
        {"-0.000", "0"},
        {"1e-05", "0.00001"},
        {"1.5e+20", "150000000000000000000"},
        {"2.900000e-01", "0.29"},
        {"1E3", "1000"},
        {"-4.2e1", "-42"},
        {"1000000000000000000000000000000000000000000000000", "1000000000000000000000000000000000000000000000000"},
        {"0.00000000000000000000000000000000000000000000000001", "0.00000000000000000000000000000000000000000000000001"},
        {"1234567890123456789012345678.9012345678", "1234567890123456789012345678.9012345678"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D(c.text).ToString(), c.expected) << c.text;
    }
}

TEST(DecimalParse, RejectsMalformedText) {
    // The whole text must be a number: spaces around it, a decimal comma, hexadecimal and a bare
    // exponent are all refused. A point needs a digit on at least one side, so ".5" parses and "."
    // does not.
    for (const char* text : {"", "-", ".", "1.2.3", "1e", "1e+", "e5", " 1", "1 ", "1,5", "0x10", "inf", "nan", "--1"}) {
        EXPECT_THROW(D(text), std::invalid_argument) << '"' << text << '"';
    }
}

TEST(DecimalParse, ThrowsWhenBeyondRange) {
    // 39 significant digits: more than the coefficient holds exactly.
    EXPECT_THROW(D("123456789012345678901234567890123456789"), std::overflow_error);
    // The exponent is bounded in both directions; 1e99999, used further down, is still accepted.
    EXPECT_THROW(D("1e100001"), std::overflow_error);
    EXPECT_THROW(D("1e-100001"), std::overflow_error);
    // This exponent would not fit in 64 bits either, so it must be reported as too large and not
    // wrap into a small one.
    EXPECT_THROW(D("1e99999999999999999999999"), std::overflow_error);
    // Zero is zero whatever its exponent.
    EXPECT_EQ(D("0e99999999999"), Decimal(0));
}

TEST(DecimalFormat, FixedDecimals) {
    const struct {
        const char* value;
        int decimals;
        const char* expected;
    } cases[] = {
        {"0", 2, "0.00"},
        {"0.05", 2, "0.05"},
        {"10", 1, "10.0"},
        {"12.3", 1, "12.3"},
        {"9.99", 2, "9.99"},
        {"123", 0, "123"},
        {"1e3", 2, "1000.00"},
        {"-3", 2, "-3.00"},
        {"-0.5", 1, "-0.5"},
        {"0.125", 2, "0.13"},   // half away from zero
        {"-0.125", 2, "-0.13"},
        {"0.124", 2, "0.12"},
        {"9.995", 2, "10.00"},
        {"2.5", 0, "3"},
        {"-0.001", 2, "0.00"},  // no minus sign on a shown zero
    };
    for (const auto& c : cases) {
        // Fixed decimals both pad and round: 12.3 with two decimals would gain a zero, and 9.995
        // carries through to 10.00.
        EXPECT_EQ(D(c.value).ToString(c.decimals), c.expected) << c.value << " with " << c.decimals;
    }
    // The second argument replaces the decimal point.
    EXPECT_EQ(D("12.3").ToString(2, ','), "12,30");
    EXPECT_THROW(D("1").ToString(-1), std::invalid_argument);
}

TEST(DecimalArithmetic, IsExact) {
    EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
    EXPECT_EQ(D("0.3") - D("0.1"), D("0.2"));
    EXPECT_EQ(D("0.1") * D("0.1"), D("0.01"));
    EXPECT_EQ(D("1.5") * D("-2"), Decimal(-3));
    EXPECT_EQ(D("-2.5") + D("2.5"), Decimal(0));
    // 21 digits before the point and 17 after it make 38, the widest coefficient that fits.
    EXPECT_EQ((D("1e20") + D("1e-17")).ToString(), "100000000000000000000.00000000000000001");
    EXPECT_EQ(D("1234567890123456789012345678") * Decimal(10), D("12345678901234567890123456780"));
    EXPECT_EQ(D("12.5").DivideByPow10(3), D("0.0125"));
    EXPECT_EQ(D("12.5").MultiplyByPow10(2), Decimal(1250));
    EXPECT_EQ(Decimal::Pow10(-2), D("0.01"));
    // Runs through 1.5, 3 and 2, with plain integers converted on the way.
    Decimal sum = 1;
    sum += D("0.5");
    sum *= 2;
    sum -= 1;
    EXPECT_EQ(sum, Decimal(2));
}

TEST(DecimalArithmetic, ThrowsInsteadOfLosingDigits) {
    // 41 significant digits would be needed.
    EXPECT_THROW(D("1e20") + D("1e-20"), std::overflow_error);
    // The square of a number ending in 9 ends in 1, so there are no trailing zeros to move into
    // the exponent and all of its digits would have to be held.
    EXPECT_THROW(D("99999999999999999999") * D("99999999999999999999"), std::overflow_error);
    EXPECT_THROW(D("99999999999999999999999999999999999999") + D("0.1"), std::overflow_error);
    // The subtraction fits, as 38 nines; it is the second addition that needs a 39th digit.
    EXPECT_THROW(D("1e38") - Decimal(1) + D("1e38"), std::overflow_error);
    // Here the coefficient is tiny and the exponent is what goes over: 99999 + 2 = 100001.
    EXPECT_THROW(D("1e99999") * D("1e2"), std::overflow_error);
    EXPECT_THROW(Decimal(1).DivideByPow10(100001), std::overflow_error);
}

// Results that fit are returned, however wide the way to them.
TEST(DecimalArithmetic, ResultsThatFitAreReturned) {
    // 38 nines, the largest whole number whose digits all fit.
    const std::string nines(38, '9');
    const auto N = [](const std::string& text) { return D(text.c_str()); };
    // The sum has 39 digits, but all except the first are zeros and go into the exponent.
    EXPECT_EQ(N(nines) + Decimal(1), D("1e38"));
    EXPECT_EQ(N("-" + nines) - Decimal(1), D("-1e38"));
    EXPECT_EQ(D("1e38") - Decimal(1), N(nines));
    EXPECT_EQ(D("1e38") + D("-1e38"), Decimal(0));
    // Twice 38 nines is 1999...98, which has no zeros to give up.
    EXPECT_THROW(N(nines) + N(nines), std::overflow_error) << "39 digits";
    // 2^126 × 5^54: the product's tens leave a coefficient that fits.
    EXPECT_EQ(D("85070591730234615865843651857942052864") * D("55511151231257827021181583404541015625"),
              D("4722366482869645213696e54"));
    // The exponents cancel, leaving 2 × 5 = 10.
    EXPECT_EQ(D("2e-50") * D("5e50"), Decimal(10));
    EXPECT_EQ(N(nines).ToString(0), nines);
    // The value is 37 nines, a point and one more nine, so rounding carries through every digit
    // and gives a 1 with 37 zeros.
    EXPECT_EQ(N(nines + "e-1").ToString(0), "1" + std::string(37, '0'));
    // A half goes away from zero on both sides, here with a carry into a new digit.
    EXPECT_EQ(D("9.5").ToString(0), "10");
    EXPECT_EQ(D("-9.5").ToString(0), "-10");
    EXPECT_EQ(D("9.49").ToString(0), "9");
}

TEST(DecimalCompare, OrdersByValue) {
    const struct {
        const char* a;
        const char* b;
        int expected;  // sign of a - b
    } cases[] = {
        {"0.5", "1", -1},      {"-0.5", "-1", 1},     {"1e-5", "1e-4", -1},  {"12.30", "12.3", 0},
        {"100", "1e2", 0},     {"-0", "0", 0},        {"-1", "0", -1},       {"0", "0.0001", -1},
        {"99", "100", -1},     {"0.999", "1", -1},    {"-99", "-100", 1},    {"123.4", "123.39", 1},
        {"1e30", "999999999999999999999999999999", 1},
    };
    for (const auto& c : cases) {
        const Decimal a = D(c.a);
        const Decimal b = D(c.b);
        // Equality and both directions of less-than are checked, so a pair can't be both equal and
        // ordered. Rows such as 100 and 1e2 have the same value written with different exponents.
        EXPECT_EQ(a == b, c.expected == 0) << c.a << " vs " << c.b;
        EXPECT_EQ(a < b, c.expected < 0) << c.a << " vs " << c.b;
        EXPECT_EQ(b < a, c.expected > 0) << c.a << " vs " << c.b;
    }
    // Integers convert on either side of a comparison.
    EXPECT_TRUE(D("2.0") == 2);
    EXPECT_TRUE(3 > D("2.99"));
}

TEST(DecimalFloor, GoesTowardMinusInfinity) {
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {"2.99", "2"},  {"2", "2"},     {"0.5", "0"},    {"-0.5", "-1"},  {"-2", "-2"},     {"-2.01", "-3"},
        {"1e-50", "0"}, {"-1e-50", "-1"}, {"1.5e20", "150000000000000000000"}, {"0", "0"},
    };
    for (const auto& c : cases) {
        // Below zero the floor moves away from zero: -2.01 gives -3, and even -1e-50 gives -1,
        // although its first digit is fifty places down.
        EXPECT_EQ(D(c.value).Floor().ToString(), c.expected) << c.value;
    }
}

TEST(DecimalToInt64, WholeValuesInRangeOnly) {
    EXPECT_EQ(D("123").ToInt64(), 123);
    // Whole once the exponent is applied, although the text has a point.
    EXPECT_EQ(D("-1.2e3").ToInt64(), -1200);
    EXPECT_EQ(D("1e18").ToInt64(), 1000000000000000000);
    EXPECT_EQ(D("9223372036854775807").ToInt64(), std::numeric_limits<std::int64_t>::max());
    // The lowest value is one further from zero than the highest, so it can't be reached by
    // negating a positive 64-bit number.
    EXPECT_EQ(D("-9223372036854775808").ToInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min()).ToInt64(), std::numeric_limits<std::int64_t>::min());
    // One past each end must throw; a wrapped result would come back with the wrong sign.
    EXPECT_THROW(D("9223372036854775808").ToInt64(), std::overflow_error);
    EXPECT_THROW(D("-9223372036854775809").ToInt64(), std::overflow_error);
    EXPECT_THROW(D("1e19").ToInt64(), std::overflow_error);
    // Just above the limit of about 9.22e18, with the same number of digits as the limit, so
    // counting digits is not enough.
    EXPECT_THROW(D("9.3e18").ToInt64(), std::overflow_error);
    // A fraction is a different error from a value out of range, and it is not cut off silently.
    EXPECT_THROW(D("1.5").ToInt64(), std::domain_error);
}

TEST(DecimalFromBinary, TakesTheShownDigits) {
    // The whole point: 0.29f is stored as 0.28999999165..., shown as 0.29.
    EXPECT_EQ(FromFloat(0.29f), D("0.29"));
    // A float is taken at 7 significant digits and a double at 15, which hides the binary error
    // behind values such as 0.1.
    EXPECT_EQ(FromFloat(0.1f), D("0.1"));
    EXPECT_EQ(FromFloat(12.39f), D("12.39"));
    EXPECT_EQ(FromFloat(1.0f / 3.0f), D("0.3333333"));
    EXPECT_EQ(FromFloat(1e-5f), D("0.00001"));
    EXPECT_EQ(FromFloat(1.5e20f), D("1.5e20"));
    EXPECT_EQ(FromFloat(-2.5f), D("-2.5"));
    // Negative zero loses its sign, as it does when parsed.
    EXPECT_EQ(FromFloat(-0.0f), Decimal(0));
    EXPECT_EQ(FromFloat(16777217.0f), D("16777220"));  // 7 digits of 16777216
    // The double sum is slightly above 0.3, at 0.30000000000000004; the difference lies beyond the
    // 15th digit.
    EXPECT_EQ(FromDouble(0.1 + 0.2), D("0.3"));
    EXPECT_EQ(FromDouble(1.0 / 3.0), D("0.333333333333333"));
    // Widening a float keeps its binary value, which 15 digits then reveal.
    EXPECT_EQ(FromDouble(static_cast<double>(0.29f)), D("0.28999999165535"));
    // Rounding to 15 digits goes up here, past the largest double, which a decimal can hold.
    EXPECT_EQ(FromDouble(std::numeric_limits<double>::max()), D("1.79769313486232e308"));
    // The smallest subnormal values still get the full count of digits, although their binary
    // precision is a single bit.
    EXPECT_EQ(FromDouble(std::numeric_limits<double>::denorm_min()), D("4.94065645841247e-324"));
    EXPECT_EQ(FromFloat(std::numeric_limits<float>::denorm_min()), D("1.401298e-45"));
}

TEST(DecimalFromBinary, RejectsNonFinite) {
    EXPECT_THROW(FromFloat(std::numeric_limits<float>::infinity()), std::domain_error);
    EXPECT_THROW(FromFloat(std::numeric_limits<float>::quiet_NaN()), std::domain_error);
    EXPECT_THROW(FromDouble(-std::numeric_limits<double>::infinity()), std::domain_error);
    EXPECT_THROW(FromDouble(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
}

// ------------------------------------------------------------ ShadeColor

TEST(ShadeColor, DefaultColours) {
    const struct {
        std::int32_t colour;
        ShadeMode mode;
        std::int32_t expected;
    } cases[] = {
        {Rgb(0, 0, 255), ShadeMode::Lighten, Rgb(128, 128, 255)},
        {Rgb(0, 0, 255), ShadeMode::Darken, Rgb(0, 0, 128)},
        {Rgb(255, 0, 255), ShadeMode::Darken, Rgb(128, 0, 128)},
        {Rgb(0, 255, 255), ShadeMode::Darken, Rgb(0, 128, 128)},
        {Rgb(0, 255, 0), ShadeMode::Darken, Rgb(0, 128, 0)},
    };
    for (const auto& c : cases) {
        // Lightening pure blue also raises the empty channels: 0 counts as 64 and doubles to 128.
        // Darkening halves 255 to 127.5, which goes to the even 128.
        EXPECT_EQ(ShadeColor(c.colour, 2, c.mode), c.expected)
            << std::hex << c.colour << " mode " << static_cast<int>(c.mode);
    }
}

// Same value in all three channels, so every byte position is exercised.
TEST(ShadeColor, ChannelRulesFactorTwo) {
    const struct {
        ShadeMode mode;
        std::int32_t channel;
        std::int32_t expected;
    } cases[] = {
        // Darken: half to even.
        {ShadeMode::Darken, 255, 128}, {ShadeMode::Darken, 127, 64}, {ShadeMode::Darken, 129, 64},
        {ShadeMode::Darken, 3, 2},     {ShadeMode::Darken, 5, 2},    {ShadeMode::Darken, 1, 0},
        {ShadeMode::Darken, 0, 0},     {ShadeMode::Darken, 100, 50},
        // Lighten: below 60 counts as 64, then doubled and clamped.
        {ShadeMode::Lighten, 0, 128},   {ShadeMode::Lighten, 59, 128},  {ShadeMode::Lighten, 60, 120},
        {ShadeMode::Lighten, 127, 254}, {ShadeMode::Lighten, 128, 255}, {ShadeMode::Lighten, 255, 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShadeColor(Rgb(c.channel, c.channel, c.channel), 2, c.mode),
                  Rgb(c.expected, c.expected, c.expected))
            << "mode " << static_cast<int>(c.mode) << " channel " << c.channel;
    }
    // Three different channels show that each is worked out alone: 59 becomes 64 and then 128, 60
    // doubles to 120, and 200 doubles to 400 and is clamped to 255.
    EXPECT_EQ(ShadeColor(Rgb(59, 60, 200), 2, ShadeMode::Lighten), Rgb(128, 120, 255));
}

TEST(ShadeColor, OtherModesOnlyDropTheHighestByte) {
    for (const ShadeMode mode :
         {static_cast<ShadeMode>(0), static_cast<ShadeMode>(3), static_cast<ShadeMode>(-1)}) {
        // An unknown mode ignores the factor and keeps the lower three bytes.
        EXPECT_EQ(ShadeColor(0x12345678, 2, mode), 0x00345678) << "mode " << static_cast<int>(mode);
        // The low byte FF is red, 80 is green and 00 is blue. The literal is unsigned because it
        // does not fit in a signed 32-bit number.
        EXPECT_EQ(ShadeColor(static_cast<std::int32_t>(0xFF0080FFu), 2, mode), Rgb(255, 128, 0))
            << "mode " << static_cast<int>(mode);
    }
    // The highest byte is dropped in the known modes too, before it can affect a channel.
    EXPECT_EQ(ShadeColor(static_cast<std::int32_t>(0xFF0080FFu), 2, ShadeMode::Darken), Rgb(128, 64, 0));
    EXPECT_EQ(ShadeColor(static_cast<std::int32_t>(0xFF0080FFu), 2, ShadeMode::Lighten), Rgb(255, 255, 128));
}

TEST(ShadeColor, FactorsNoCallerPasses) {
    // Darkening by less than 1 leaves the colour alone instead of dividing by zero.
    for (const std::int16_t factor : {std::int16_t{0}, std::int16_t{-3}, std::int16_t{1}}) {
        // A factor of 1 divides without changing anything, so it shares the result of the factors
        // that are refused.
        EXPECT_EQ(ShadeColor(Rgb(10, 200, 255), factor, ShadeMode::Darken), Rgb(10, 200, 255))
            << "factor " << factor;
    }
    // 10 / 3 rounds down to 3, 200 / 3 rounds up to 67, and 255 / 3 is exactly 85.
    EXPECT_EQ(ShadeColor(Rgb(10, 200, 255), 3, ShadeMode::Darken), Rgb(3, 67, 85));
    // Lightening wraps the 16-bit product: 255 × 129 = 32895 reads as -32641,
    // which the top-only clamp keeps.
    EXPECT_EQ(ShadeColor(Rgb(255, 0, 0), 129, ShadeMode::Lighten), -32641 + 256 * 255 + 65536 * 255);
    // 64 × 512 wraps to -32768 in every channel; the sum leaves 32 bits and wraps too.
    EXPECT_EQ(ShadeColor(0, 512, ShadeMode::Lighten), static_cast<std::int32_t>(-32768LL * 65793));
}

// ------------------------------------------------------------ RoundValue

TEST(RoundValue, BiasCutsRoundsOrRoundsUp) {
    // The results match adding 0, 0.5 or 0.9 of the last kept place and then taking the floor.
    // With the last bias 1.05 becomes 1.95 and gives 1, while 1.1 becomes 2.0 and gives 2: only
    // the first dropped digit decides.
    const struct {
        double value;
        std::int16_t digits;
        RoundBias bias;
        const char* expected;
    } cases[] = {
        {2.99, 0, RoundBias::Cut, "2"},
        {2.45, 0, RoundBias::HalfUp, "2"},
        {2.5, 0, RoundBias::HalfUp, "3"},
        {1.05, 0, RoundBias::UpUnlessNextZero, "1"},
        {1.1, 0, RoundBias::UpUnlessNextZero, "2"},
        {0.16, 0, RoundBias::UpUnlessNextZero, "1"},
        {12.345, 1, RoundBias::Cut, "12.3"},
        {9.999, 2, RoundBias::Cut, "9.99"},
        {0.05, 2, RoundBias::Cut, "0.05"},
        {0.004, 2, RoundBias::Cut, "0"},
        {99.99, 1, RoundBias::Cut, "99.9"},
        {16, 0, RoundBias::UpUnlessNextZero, "16"},
        {0.09, 0, RoundBias::UpUnlessNextZero, "0"},
        {0.1, 0, RoundBias::UpUnlessNextZero, "1"},
        {8, 0, RoundBias::HalfUp, "8"},
        {7.5, 0, RoundBias::HalfUp, "8"},
        {0.29, 2, RoundBias::Cut, "0.29"},
        {0, 2, RoundBias::UpUnlessNextZero, "0"},
    };
    // Every example holds whether the caller has a float or a double.
    for (const auto& c : cases) {
        // Cutting 0.29 to two places works only on its shown digits; the stored binary value is
        // slightly smaller and would give 0.28.
        EXPECT_EQ(RoundValue(c.value, c.digits, c.bias).ToString(), c.expected)
            << "double " << c.value << " digits " << c.digits << " bias " << static_cast<int>(c.bias);
        EXPECT_EQ(RoundValue(static_cast<float>(c.value), c.digits, c.bias).ToString(), c.expected)
            << "float " << c.value << " digits " << c.digits << " bias " << static_cast<int>(c.bias);
    }
}

TEST(RoundValue, NegativesAndUnusualDigits) {
    // Cutting is a floor, not a truncation, so negative values move away from zero.
    EXPECT_EQ(RoundValue(-2.5, 0, RoundBias::Cut), Decimal(-3));
    // -2.45 + 0.05 is exactly -2.4, so a negative half goes up toward zero, unlike in ToString.
    EXPECT_EQ(RoundValue(-2.45, 1, RoundBias::HalfUp), D("-2.4"));
    EXPECT_EQ(RoundValue(-0.001f, 2, RoundBias::Cut), D("-0.01"));
    // Negative digits round to the left of the point: -2 keeps whole hundreds.
    EXPECT_EQ(RoundValue(1234.0, -2, RoundBias::Cut), Decimal(1200));
    EXPECT_EQ(RoundValue(1250.0, -2, RoundBias::HalfUp), Decimal(1300));
    // The decimal overload works on more digits than a double could supply.
    EXPECT_EQ(RoundValue(D("0.123456789012345678901234567"), 26, RoundBias::Cut),
              D("0.12345678901234567890123456"));
    // 32767 is the largest digit count the 16-bit parameter can take.
    EXPECT_EQ(RoundValue(1e300, 32767, RoundBias::Cut), D("1e300"));
    // Nothing is dropped, so the bias adds nothing; the result fits.
    EXPECT_EQ(RoundValue(1e300, 32767, RoundBias::UpUnlessNextZero), D("1e300"));
    EXPECT_THROW(RoundValue(std::numeric_limits<double>::quiet_NaN(), 0, RoundBias::Cut), std::domain_error);
    EXPECT_THROW(RoundValue(std::numeric_limits<float>::infinity(), 0, RoundBias::Cut), std::domain_error);
}

// Shown rates: digits chosen by size, then printed with that many decimals.
// Each of these once threw an overflow on the way to a result that fits.
TEST(RoundValue, ResultsThatFitAreReturnedWhateverTheIntermediate) {
    struct Case {
        double value;
        std::int16_t digits;
        RoundBias bias;
        const char* expected;
    };
    const Case cases[] = {
        {1e-50, 2, RoundBias::HalfUp, "0"},
        {1e-39, 0, RoundBias::UpUnlessNextZero, "0"},
        {0.1000000000001, 0, RoundBias::UpUnlessNextZero, "1"},
        {1e38, 0, RoundBias::HalfUp, "1e38"},
        {-1e-50, 2, RoundBias::HalfUp, "0"},
        {-1e-50, 2, RoundBias::Cut, "-0.01"},
        {1e-300, 32767, RoundBias::Cut, "1e-300"},
        {123.456, 32767, RoundBias::UpUnlessNextZero, "123.456"},
    };
    for (const auto& c : cases) {
        // Compared as decimals and not as text, because ToString would write 1e38 out in full.
        EXPECT_EQ(RoundValue(c.value, c.digits, c.bias), D(c.expected)) << c.value << " " << c.digits;
    }
    // Five places left of the point the unit is 100000. The bias adds at most 90000, so the floor
    // stays at 0.
    EXPECT_EQ(RoundValue(D("1e-99999"), -5, RoundBias::UpUnlessNextZero), Decimal(0));
    EXPECT_EQ(RoundValue(D("-1e-99999"), -5, RoundBias::UpUnlessNextZero), Decimal(0));
    // Without a bias the floor of a tiny negative value is the next multiple below zero, -100000.
    EXPECT_EQ(RoundValue(D("-1e-99999"), -5, RoundBias::Cut), D("-1e5"));
    EXPECT_EQ(RoundValue(D("1e99999"), 32767, RoundBias::HalfUp), D("1e99999"));
}

TEST(RoundValue, ShownRates) {
    const struct {
        float v;
        std::int16_t digits;
        const char* expected;
    } cases[] = {
        {9998.9f, 0, "9998"}, {123.9f, 0, "123"}, {100.0f, 0, "100"},  {12.39f, 1, "12.3"},
        {10.0f, 1, "10.0"},   {99.99f, 1, "99.9"}, {0.057f, 2, "0.05"}, {9.999f, 2, "9.99"},
        {0.004f, 2, "0.00"},  {0.001f, 2, "0.00"}, {0.29f, 2, "0.29"},  {8.0f * 20.0f, 0, "160"},
    };
    for (const auto& c : cases) {
        // Cutting comes first, so 9.999 shows as 9.99; formatting it directly would round up to
        // 10.00. ToString then only pads, turning 10 into "10.0".
        EXPECT_EQ(RoundValue(c.v, c.digits, RoundBias::Cut).ToString(c.digits), c.expected) << c.v;
    }
}

// Bar widths and marker offsets, computed in double as the strip does.
TEST(RoundValue, GaugeWidths) {
    // 15 pixels stand for a full scale of 10, so each unit of rate is 1.5 pixels wide.
    const auto barOfRate = [](float rate) { return 15.0 / 10 * static_cast<double>(rate); };
    const struct {
        const char* what;
        double sample;
        RoundBias bias;
        std::int64_t expected;
    } cases[] = {
        // Scale 10; the caller's minimum and cap rules turn 0/1 into 2 and 17 into 16.
        {"rate 0", barOfRate(0.0f), RoundBias::UpUnlessNextZero, 0},
        {"rate 0.05", barOfRate(0.05f), RoundBias::UpUnlessNextZero, 0},
        {"rate 0.07", barOfRate(0.07f), RoundBias::UpUnlessNextZero, 1},
        {"rate 1", barOfRate(1.0f), RoundBias::UpUnlessNextZero, 2},
        {"rate 10", barOfRate(10.0f), RoundBias::UpUnlessNextZero, 15},
        {"rate 11", barOfRate(11.0f), RoundBias::UpUnlessNextZero, 17},
        {"cpu 0", 0 * 0.16, RoundBias::UpUnlessNextZero, 0},
        {"cpu 1", 1 * 0.16, RoundBias::UpUnlessNextZero, 1},
        {"cpu 13", 13 * 0.16, RoundBias::UpUnlessNextZero, 2},
        {"cpu 14", 14 * 0.16, RoundBias::UpUnlessNextZero, 3},
        {"cpu 50", 50 * 0.16, RoundBias::UpUnlessNextZero, 8},
        {"cpu 100", 100 * 0.16, RoundBias::UpUnlessNextZero, 16},
        {"memory 3", 3 * 0.16, RoundBias::HalfUp, 0},
        {"memory 4", 4 * 0.16, RoundBias::HalfUp, 1},
        {"memory 50", 50 * 0.16, RoundBias::HalfUp, 8},
        {"memory 100", 100 * 0.16, RoundBias::HalfUp, 16},
        {"average 16/21", 16.0 / 21, RoundBias::HalfUp, 1},
        {"average 336/21", 336.0 / 21, RoundBias::HalfUp, 16},
        {"average 15.4", 15.4, RoundBias::HalfUp, 15},
        {"average 7.5", 7.5, RoundBias::HalfUp, 8},
    };
    for (const auto& c : cases) {
        // A rate of 0.05 gives 0.075, whose first decimal is 0, so the bar stays at 0; 0.07 gives
        // 0.105 and is raised to 1. ToInt64 throws on a fraction, so this also checks that the
        // widths are whole.
        EXPECT_EQ(RoundValue(c.sample, 0, c.bias).ToInt64(), c.expected) << c.what;
    }
}

// The options dialog's rate hint: scale ÷ 128, one decimal, rounded up.
TEST(RoundValue, RateHint) {
    const struct {
        int scale;
        const char* expected;
    } cases[] = {{130, "1.1"}, {256, "2"}, {1000, "7.9"}};
    for (const auto& c : cases) {
        // 130 / 128 is 1.015625: the first dropped digit is 1, so 1.0 goes up to 1.1. 256 / 128 is
        // exactly 2 and stays, and 1000 / 128 = 7.8125 becomes 7.9.
        EXPECT_EQ(RoundValue(c.scale / 128.0, 1, RoundBias::UpUnlessNextZero).ToString(), c.expected)
            << c.scale;
    }
}

}  // namespace
}  // namespace hemu
