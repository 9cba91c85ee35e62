#include "settings/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "settings/ini.h"

namespace hemu {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Takes an optional sign off the front.
bool TakeSign(std::string_view& s) {
    if (s.empty() || (s.front() != '+' && s.front() != '-')) return false;
    const bool negative = s.front() == '-';
    s.remove_prefix(1);
    return negative;
}

// Accumulates ASCII digits; false on another character or when the value passes limit.
bool AccumulateDigits(std::string_view digits, std::uint64_t limit, std::uint64_t& value) {
    value = 0;
    for (const char c : digits) {
        if (!IsDigit(c)) return false;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so value cannot wrap. With limit 4294967296 and value
        // 429496729, a 6 is accepted and reaches the limit exactly, while a 7 is refused. The
        // limit must be at least 9, or limit - d would wrap. No digits at all count as 0, so
        // callers check for empty text themselves.
        if (value > (limit - d) / 10) return false;
        value = value * 10 + d;
    }
    return true;
}

std::optional<std::int64_t> Signed(bool negative, std::uint64_t magnitude) {
    constexpr auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        if (magnitude > maxPositive) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > maxPositive + 1) return std::nullopt;
    // The lowest value has no positive counterpart in 64 bits, so it cannot be made by negating as
    // below.
    if (magnitude == maxPositive + 1) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
}

}  // namespace

std::string BlankSigned(std::int64_t value) {
    std::string digits = std::to_string(value);
    return value < 0 ? digits : " " + digits;
}

// Writes at most seven significant digits. Zero, negative zero, infinities and NaN all become "
// 0".
std::string BlankSigned(double value) {
    if (!std::isfinite(value) || value == 0.0) return " 0";
    const std::string sign = value < 0 ? "-" : " ";
    const double magnitude = std::fabs(value);

    // to_chars ignores the locale, so "." holds on every installation.
    char buf[64];
    // Six decimals after the first digit make seven in all: 1234.5 gives "1.234500e+03". The
    // exponent is read from this text because rounding can raise it: 9.9999999 becomes
    // 1.000000e+01.
    const auto sci = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 6);
    const std::string_view text(buf, static_cast<std::size_t>(sci.ptr - buf));  // d.dddddde[+-]xx
    const std::size_t e = text.find('e');
    std::string digits(1, text[0]);
    digits.append(text.substr(2, e - 2));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string_view expText = text.substr(e + 1);
    // from_chars does not accept a leading '+', so the sign has to come off first.
    const bool negativeExp = TakeSign(expText);
    int exp = 0;
    std::from_chars(expText.data(), expText.data() + expText.size(), exp);
    if (negativeExp) exp = -exp;

    // Exponents from -7 to 14 are laid out by hand as plain decimals; the general format would
    // already switch to an exponent below -4 or from 7 on.
    if (exp >= 15 || exp < -7) {
        const auto gen = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::general, 7);
        return sign + std::string(buf, static_cast<std::size_t>(gen.ptr - buf));
    }
    std::string out = sign;
    if (exp >= 0) {
        const auto intLen = static_cast<std::size_t>(exp) + 1;
        // Trailing zeros were stripped above and are put back here: 1200 has digits "12" and an
        // integer length of 4. For 1234.5 the digits "12345" are split after the fourth.
        if (digits.size() <= intLen) {
            out += digits;
            out.append(intLen - digits.size(), '0');
        } else {
            out.append(digits, 0, intLen);
            out += '.';
            out.append(digits, intLen);
        }
    } else {
        out += "0.";
        // 0.0025 has exponent -3, so two zeros come before "25".
        out.append(static_cast<std::size_t>(-exp - 1), '0');
        out += digits;
    }
    return out;
}

std::string PositionText(double twips) {
    // NaN would pass through the clamp and every comparison below, and converting it to an integer
    // is undefined.
    if (std::isnan(twips)) return " 0";
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    const double clamped = std::clamp(twips, lowest, highest);
    // Whole twips take the integer route and keep all their digits, where the floating form would
    // round 12345678 to seven. Infinities arrive here too, clamped to an end of the range.
    if (std::nearbyint(clamped) == clamped) return BlankSigned(static_cast<std::int64_t>(clamped));
    // A sliver of a twip would need an exponent, which the reader refuses;
    // it reads as 0 either way.
    if (std::fabs(clamped) < 1e-6) return " 0";
    // The single-precision number the window system keeps, as before; from a
    // million on, seven digits would reach past the point and change the
    // whole twips, so those are rounded instead (half to even, as read).
    if (std::fabs(clamped) < 1e6) return BlankSigned(static_cast<double>(static_cast<float>(clamped)));
    return BlankSigned(static_cast<std::int64_t>(std::nearbyint(clamped)));
}

std::string PlainNumber(std::int64_t value) { return std::to_string(value); }

std::string Flag(bool on) { return on ? "1" : "0"; }

std::string ChaseFlag(bool on) { return on ? "100" : "0"; }

std::optional<std::int64_t> ParseWholeNumber(std::string_view text) {
    std::string_view s = Trim(text);
    const bool negative = TakeSign(s);
    // A bare sign is refused here, since AccumulateDigits would take no digits as 0. "- 5" fails
    // there on its blank.
    if (s.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    if (!AccumulateDigits(s, std::numeric_limits<std::uint64_t>::max(), magnitude)) return std::nullopt;
    return Signed(negative, magnitude);
}

std::optional<std::int32_t> ParsePosition(std::string_view text) {
    std::string_view s = Trim(text);
    const bool negative = TakeSign(s);
    const std::size_t dot = s.find('.');
    // Without a dot, find gives npos and this is the whole text. One side of the dot may be empty:
    // ".5" and "5." are both numbers.
    const std::string_view whole = s.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;  // "", "-", "."
    if (!std::all_of(fraction.begin(), fraction.end(), IsDigit)) return std::nullopt;  // also a second "."

    // Anything beyond 2^32 is out of range whatever the fraction.
    constexpr std::uint64_t limit = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    if (!AccumulateDigits(whole, limit, magnitude)) return std::nullopt;

    if (!fraction.empty()) {
        const char first = fraction.front();
        const bool beyondHalf = std::any_of(fraction.begin() + 1, fraction.end(), [](char c) { return c != '0'; });
        // Rounds half to even on the digits themselves: 2.5 gives 2, 3.5 gives 4 and 2.51 gives 3.
        // The sign comes later, so -2.5 gives -2.
        if (first > '5' || (first == '5' && (beyondHalf || magnitude % 2 == 1))) ++magnitude;
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    // Checked after rounding, which can leave the range: 2147483647.5 becomes 2147483648 and is
    // refused, but -2147483648.5 rounds to the lowest value and is kept.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Gives nullopt for text that does not parse or, under the Range rule, lies outside min to max,
// both ends included. The other two rules do not look at min and max.
std::optional<std::int64_t> ReadNumber(Ini& ini, const SettingKey& key) {
    const std::string text = ini.ReadSetting(key.section, key.key);
    switch (key.rule) {
        case ReadRule::Position: {
            const std::optional<std::int32_t> position = ParsePosition(text);
            if (!position) return std::nullopt;
            return *position;
        }
        case ReadRule::UnitFactor: {
            const std::optional<std::int64_t> factor = ParseWholeNumber(text);
            if (!factor) return std::nullopt;
            // Any whole number other than 1 counts as 8, so only text that is no number falls back
            // to the first-run value.
            return *factor == 1 ? 1 : 8;
        }
        case ReadRule::Range:
            break;
    }
    const std::optional<std::int64_t> number = ParseWholeNumber(text);
    if (!number || *number < key.min || *number > key.max) return std::nullopt;
    return number;
}

}  // namespace hemu
