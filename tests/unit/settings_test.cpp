#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>
#include <limits>
#include <locale>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "settings/ini.h"
#include "settings/ini_text.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "settings/values.h"

namespace hemu {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// ---- INI text: reading ---------------------------------------------------

struct GetCase {
    const char* what;
    // An owning string, so that a row can hold NUL bytes or be built at run time; the views below
    // point into literals.
    std::string text;
    std::string_view section;
    std::string_view key;
    std::string expected;
};

class IniGetTest : public ::testing::TestWithParam<GetCase> {};

TEST_P(IniGetTest, ReadsValue) {
    const GetCase& c = GetParam();
    // Absent keys, absent sections and empty values all give an empty string, so a caller cannot
    // tell them apart through this function.
    EXPECT_EQ(IniGetValue(c.text, c.section, c.key), c.expected) << c.what;
}

// Names are trimmed and compared without case, and the first matching section and key win, with no
// search in later duplicates. A value is trimmed, then freed of one matching pair of quotes, then
// cut to 254 bytes. The order matters: for 300 bytes in quotes, cutting first would lose the
// closing quote and keep the opening one. Rows with NUL need the s suffix, since a plain literal
// would end there.
const GetCase kGetCases[] = {
    {"plain", "[Check]\r\nbps=8\r\n", "Check", "bps", "8"},
    {"section name in other case", "[check]\r\nbps=8\r\n", "CHECK", "bps", "8"},
    {"key name in other case", "[Check]\r\nBPS=8\r\n", "Check", "Bps", "8"},
    {"names trimmed", "  [ Check\t]  \r\n \t bps \t= 8\r\n", "Check", "bps", "8"},
    {"query names trimmed", "[Check]\r\nbps=8\r\n", " Check ", "\tbps", "8"},
    {"value trimmed of blanks and tabs", "[A]\nk= \t 42 \t \n", "A", "k", "42"},
    {"leading blank not part of value", "[Check]\r\nInterFace= 0\r\n", "Check", "InterFace", "0"},
    {"inner blanks kept", "[A]\nk= a  b \n", "A", "k", "a  b"},
    {"everything after the first =", "[A]\nk=a=b = c\n", "A", "k", "a=b = c"},
    {"double quotes enclosing whole", "[A]\nk= \" x y \" \n", "A", "k", " x y "},
    {"single quotes enclosing whole", "[A]\nk='x'\n", "A", "k", "x"},
    {"mismatched quotes kept", "[A]\nk=\"x'\n", "A", "k", "\"x'"},
    {"quote only at the start kept", "[A]\nk=\"x\n", "A", "k", "\"x"},
    {"lone quote kept", "[A]\nk=\"\n", "A", "k", "\""},
    {"empty quotes give empty", "[A]\nk=\"\"\n", "A", "k", ""},
    {"empty value", "[A]\nk=\nj=1\n", "A", "k", ""},
    {"value cut at NUL", "[A]\nk=ab\0cd\n"s, "A", "k", "ab"},
    {"absent key", "[A]\nk=1\n", "A", "j", ""},
    {"absent section", "[A]\nk=1\n", "B", "k", ""},
    {"empty text", "", "A", "k", ""},
    {"key of another section", "[A]\nk=1\n[B]\nj=2\n", "B", "k", ""},
    {"section after another", "[A]\nk=1\n[B]\nk=2\n", "B", "k", "2"},
    {"key before any section", "k=1\n[A]\n", "A", "k", ""},
    {"comment is no key", "[A]\n;k=1\n k=2\n", "A", "k", "2"},
    {"commented section is no section", ";[A]\nk=1\n", "A", "k", ""},
    {"text after header ignored", "[A] ; note\nk=1\n", "A", "k", "1"},
    {"line without = ignored", "[A]\nk\nk=1\n", "A", "k", "1"},
    {"duplicate key: first wins", "[A]\nk=1\nk=2\n", "A", "k", "1"},
    {"duplicate section: first wins", "[A]\nk=1\n[a]\nk=2\n", "A", "k", "1"},
    {"duplicate section: later one not searched", "[A]\nk=1\n[A]\nj=2\n", "A", "j", ""},
    {"[ without ]: ends the section before", "[A]\nk=1\n[B\nj=2\n", "A", "j", ""},
    {"[ without ]: keys before it still read", "[A]\nk=1\n[B\nj=2\n", "A", "k", "1"},
    {"[ without ]: is no section", "[A]\n[B\nj=2\n", "B", "j", ""},
    {"= without key", "[A]\n=5\nk=1\n", "A", "k", "1"},
    {"= without key never matches", "[A]\n=5\n", "A", "", ""},
    {"empty header", "[]\nk=1\n", "", "k", ""},
    {"LF only", "[A]\nx=0\nk=1\n", "A", "k", "1"},
    {"CR only", "[A]\rx=0\rk=1\r", "A", "k", "1"},
    {"mixed line ends", "[A]\r\nx=0\rk=1\ny=2", "A", "k", "1"},
    {"no final line end", "[A]\r\nk=1", "A", "k", "1"},
    {"LF CR is two line ends", "[A]\n\rk=1\n\r", "A", "k", "1"},
    {"254 bytes whole", "[A]\nk=" + std::string(254, 'v') + "\n", "A", "k", std::string(254, 'v')},
    {"255 bytes cut", "[A]\nk=" + std::string(255, 'v') + "\n", "A", "k", std::string(254, 'v')},
    {"cut after unquoting", "[A]\nk=\"" + std::string(300, 'v') + "\"\n", "A", "k", std::string(254, 'v')},
    {"NUL in a name", "[A]\nk\0=1\nk=2\n"s, "A", "k", "2"},
};

INSTANTIATE_TEST_SUITE_P(Profile, IniGetTest, ::testing::ValuesIn(kGetCases));

// ---- INI text: writing ---------------------------------------------------

struct SetCase {
    const char* what;
    std::string before;
    std::string_view section;
    std::string_view key;
    std::string_view value;
    // The whole text after the write, so a row also proves that the lines it does not mention kept
    // each byte.
    std::string after;
};

class IniSetTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(IniSetTest, WritesExactly) {
    const SetCase& c = GetParam();
    const std::optional<std::string> result = IniSetValue(c.before, c.section, c.key, c.value);
    // A refused write gives an empty optional, which must not be dereferenced below, hence the
    // assertion.
    ASSERT_TRUE(result.has_value()) << c.what;
    EXPECT_EQ(*result, c.after) << c.what;
}

// Replacing rewrites the whole line in the caller's spelling but keeps its line end: KEY=1 becomes
// key=2. A new key goes after the section's last line that is neither blank nor a comment, so a
// comment heading the next section stays with it. New lines take the most frequent line end, as in
// the row with two LF and one CRLF, which gets LF; a tie goes to CRLF. A new section is set off by
// one blank line.
const SetCase kSetCases[] = {
    {"new file: section and key, CRLF", "", "Check", "InterFace", " 0", "[Check]\r\nInterFace= 0\r\n"},
    {"replace in place, other lines untouched", "; top\r\n[A]\r\n  k = 1 \r\n; mid\r\nj=2\r\n", "A", "k", "5",
     "; top\r\n[A]\r\nk=5\r\n; mid\r\nj=2\r\n"},
    {"replace matches case-insensitively", "[a]\nKEY=1\n", "A", "key", "2", "[a]\nkey=2\n"},
    {"replace keeps the line's own end", "[A]\r\nk=1\nj=2\r\n", "A", "k", "9", "[A]\r\nk=9\nj=2\r\n"},
    {"replace on a last line without line end", "[A]\nk=1", "A", "k", "22", "[A]\nk=22"},
    {"leading blank written", "[Check]\r\nInterFace=3\r\n", "Check", "InterFace", " 0",
     "[Check]\r\nInterFace= 0\r\n"},
    {"replace first of duplicate keys", "[A]\nk=1\nk=2\n", "A", "k", "3", "[A]\nk=3\nk=2\n"},
    {"replace in first of duplicate sections", "[A]\nk=1\n[A]\nk=2\n", "A", "k", "3", "[A]\nk=3\n[A]\nk=2\n"},
    {"append after the section's last line, before blank lines", "[A]\r\nk=1\r\n\r\n[B]\r\nx=1\r\n", "A", "j",
     "2", "[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\nx=1\r\n"},
    {"append before a comment that heads the next section", "[A]\nk=1\n\n; about B\n[B]\n", "A", "j", "2",
     "[A]\nk=1\nj=2\n\n; about B\n[B]\n"},
    {"append after an unknown line of the section", "[A]\nk=1\nnoise\n\n[B]\n", "A", "j", "2",
     "[A]\nk=1\nnoise\nj=2\n\n[B]\n"},
    {"append to an empty section", "[A]\r\n[B]\r\n", "A", "j", "2", "[A]\r\nj=2\r\n[B]\r\n"},
    {"append to a header without line end", "[A]", "A", "j", "2", "[A]\r\nj=2\r\n"},
    {"append to last section without final line end", "[A]\nk=1", "A", "j", "2", "[A]\nk=1\nj=2\n"},
    {"append into first of duplicate sections", "[A]\nk=1\n[A]\nm=1\n", "A", "j", "2",
     "[A]\nk=1\nj=2\n[A]\nm=1\n"},
    {"append before a broken header", "[A]\nk=1\n[B\n", "A", "j", "2", "[A]\nk=1\nj=2\n[B\n"},
    {"new section after a broken header", "[A]\nk=1\n[B\nj=1\n", "B", "j", "2", "[A]\nk=1\n[B\nj=1\n\n[B]\nj=2\n"},
    {"new section: blank separator line", "[A]\nk=1\n", "B", "j", "2", "[A]\nk=1\n\n[B]\nj=2\n"},
    {"new section: no second blank line", "[A]\nk=1\n\n", "B", "j", "2", "[A]\nk=1\n\n[B]\nj=2\n"},
    {"new section: last line ended first", "[A]\nk=1", "B", "j", "2", "[A]\nk=1\n\n[B]\nj=2\n"},
    {"new section in a CR-only file", "[A]\rk=1\r", "B", "j", "2", "[A]\rk=1\r\r[B]\rj=2\r"},
    {"dominant line end wins", "[A]\nk=1\nm=2\r\n", "B", "j", "2", "[A]\nk=1\nm=2\r\n\n[B]\nj=2\n"},
    {"line end tie goes to CRLF", "[A]\nk=1\r\n", "A", "j", "2", "[A]\nk=1\r\nj=2\r\n"},
    {"single line without line end gets CRLF", "; hi", "A", "j", "2", "; hi\r\n\r\n[A]\r\nj=2\r\n"},
    {"query names trimmed on write", "", " A ", " j ", "2", "[A]\r\nj=2\r\n"},
    {"quotes and blanks of the value written as given", "[A]\nk=1\n", "A", "k", "\" x \" ", "[A]\nk=\" x \" \n"},
    {"NUL and garbage elsewhere kept", "\x01\xff\0[A\n[A]\nk=1\n\0\n"s, "A", "k", "2",
     "\x01\xff\0[A\n[A]\nk=2\n\0\n"s},
};

INSTANTIATE_TEST_SUITE_P(Profile, IniSetTest, ::testing::ValuesIn(kSetCases));

TEST(IniSetValue, RefusesWhatCannotBeStoredFaithfully) {
    struct Case {
        std::string_view section, key, value;
    };
    // Each row would read back as something else. A line break in the value would start a key of
    // its own, a NUL would cut it, k=j would be read as key k, [k as a header and ;k as a comment.
    // The sv suffix keeps the NUL inside the view.
    const Case cases[] = {
        {"A", "k", "1\r\nk2=evil"}, {"A", "k", "a\rb"}, {"A", "k", "a\0b"sv}, {"", "k", "1"},   {" ", "k", "1"},
        {"A]", "k", "1"},           {"A", "", "1"},     {"A", "k=j", "1"},      {"A", "[k", "1"}, {"A", ";k", "1"},
        {"A\n", "k", "1"},          {"A", "k\0"sv, "1"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(IniSetValue("[A]\nk=1\n", c.section, c.key, c.value).has_value())
            << "[" << c.section << "] " << c.key << "=" << c.value;
    }
}

// ---- INI text: bad files -------------------------------------------------

std::string Garbage(std::size_t size, std::uint32_t seed) {
    // Biased towards the bytes the parser looks at.
    static constexpr char parserBytes[] = {'[', ']', '=', '\r', '\n', '\0', ' ', ';', '"', 'k'};
    std::string out(size, '\0');
    std::uint32_t x = seed;
    for (char& c : out) {
        x = x * 1664525u + 1013904223u;
        // The high byte decides. Below 100, about 39 % of the time, it picks one of the ten parser
        // bytes, each equally often; otherwise it is used as it is, from 100 to 255. So A (65) and
        // a (97) cannot occur, no [A] section can form, and the empty value expected for the
        // garbage rows holds for any seed.
        const std::uint32_t r = x >> 24;
        c = r < 100 ? parserBytes[r % sizeof parserBytes] : static_cast<char>(r);
    }
    return out;
}

std::string ManySections(std::size_t targetBytes) {
    std::string out;
    // The loop ends with the first row that reaches the target. At 10 MB that overshoot is under
    // 29 bytes and the closing section adds 19, so the 64 spare bytes keep it to one allocation.
    out.reserve(targetBytes + 64);
    for (int i = 0; out.size() < targetBytes; ++i) {
        out += "[S" + std::to_string(i) + "]\r\nkey=value " + std::to_string(i) + "\r\n";
    }
    out += "[Last]\r\nkey=found\r\n";
    return out;
}

struct BadFile {
    const char* what;
    std::string text;
    std::string expectedK;  // value of [A] k before any write
};

class BadFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFileTest, ReadsSensiblyAndWritesBack) {
    const BadFile& f = GetParam();
    EXPECT_EQ(IniGetValue(f.text, "A", "k"), f.expectedK) << f.what;

    // A write must read back, and may add no more than the one line it needs.
    for (const std::string_view key : {"k", "fresh"}) {
        const std::optional<std::string> written = IniSetValue(f.text, "A", key, " 77");
        ASSERT_TRUE(written.has_value()) << f.what;
        EXPECT_EQ(IniGetValue(*written, "A", key), "77") << f.what << " key " << key;
        // The largest addition is a whole new section: two line ends, the header [A] and the line
        // fresh= 77 with its own end come to 20 bytes. Replacing a 1 MB value makes the text
        // shorter.
        EXPECT_LE(written->size(), f.text.size() + 32) << f.what;
    }
    const std::optional<std::string> other = IniSetValue(f.text, "Zz", "k", "5");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(IniGetValue(*other, "Zz", "k"), "5") << f.what;
    // The old text must stand unchanged in front of the new section, even where its last line had
    // no end.
    EXPECT_EQ(other->substr(0, f.text.size()), f.text) << f.what << ": a new section only appends";
}

// In the row with NULs around the key, the one after ] does no harm to the header, the one before
// k makes that line's name a different one, and the one after 2 ends the value, so 2 is read. The
// long rows check that size alone breaks nothing: a 1 MB value still reads as its first 254 bytes.
const BadFile kBadFiles[] = {
    {"binary garbage", Garbage(1 << 20, 1), ""},
    {"more binary garbage", Garbage(4096, 7), ""},
    {"only NULs", std::string(10000, '\0'), ""},
    {"NULs around the key", "\0\0\n[A]\0\n\0k=1\nk=2\0\n"s, "2"},
    {"NUL before a header makes it no header", "\0[A]\nk=1\n"s, ""},
    {"10 MB file, key in the last section", ManySections(10u << 20) + "[A]\r\nk=end\r\n", "end"},
    {"a line of 1 MB", "[A]\r\nlong=" + std::string(1u << 20, 'x') + "\r\nk=1\r\n", "1"},
    {"a 1 MB value", "[A]\r\nk=" + std::string(1u << 20, 'x'), std::string(254, 'x')},
    {"10 MB without any line end", "[A]" + std::string(10u << 20, 'x'), ""},
    // Two million lines: any per-line cost that is not constant would show.
    {"two million empty lines", std::string(2000000, '\n'), ""},
    {"no final line end", "[A]\r\nk=1", "1"},
    {"CR only", "[A]\rk=1\r", "1"},
    {"LF only", "[A]\nk=1\n", "1"},
    {"[ without ]", "[A\nk=1\n", ""},
    {"[ alone at the end", "[A]\nk=1\n[", "1"},
    {"= without key", "[A]\n=\n==\n= 1\n", ""},
    {"duplicated sections and keys", "[A]\nk=1\nk=2\n[A]\nk=3\n", "1"},
    {"header only", "[A]", ""},
    {"only blanks", " \t \r\n\t", ""},
};

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(kBadFiles));

// ---- Value forms -----------------------------------------------------------

TEST(ValueForms, BlankSignedWhole) {
    // A number that is not negative gets a blank where the minus would stand. The lowest 64-bit
    // value is listed because its magnitude does not fit the type, so code that negates it before
    // printing would overflow.
    const std::pair<std::int64_t, std::string_view> cases[] = {
        {10, " 10"},
        {-50, "-50"},
        {0, " 0"},
        {16711680, " 16711680"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(BlankSigned(value), text) << value;
    // The narrow types the program keeps its values in pick the whole-number form.
    EXPECT_EQ(BlankSigned(std::int16_t{-100}), "-100");
    EXPECT_EQ(BlankSigned(1000), " 1000");
    EXPECT_EQ(BlankSigned(std::uint32_t{16777215}), " 16777215");
}

TEST(ValueForms, BlankSignedFractional) {
    // Seven significant digits are kept, rounded, and filled up with zeros in front of the point:
    // 12345678 becomes 12345680. That hides the noise of a float, as 4500.1f is really
    // 4500.10009765625. No row uses an exponent, negative zero loses its sign, and NaN becomes 0.
    const std::pair<double, std::string_view> cases[] = {
        {1.5, " 1.5"},
        {10.0, " 10"},
        {-50.0, "-50"},
        {4500.25, " 4500.25"},
        {-4500.25, "-4500.25"},
        {0.1, " 0.1"},
        {0.001, " 0.001"},
        {123.4567891, " 123.4568"},
        {1234567.8, " 1234568"},
        {12345678.0, " 12345680"},
        {999999.96, " 1000000"},
        {2147483647.0, " 2147484000"},
        {static_cast<double>(4500.1f), " 4500.1"},
        {-0.0, " 0"},
        {std::numeric_limits<double>::quiet_NaN(), " 0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(BlankSigned(value), text) << value;
}

TEST(ValueForms, PositionsReadBackForEveryPositionTheReaderAccepts) {
    // Positions must not lose whole digits as the seven-digit form does, so 12345678 stays
    // complete. Where no decimals fit, halves go to the even neighbour: 12345678.5 gives 12345678
    // and 12345679.5 gives 12345680. Values beyond 32 bits stop at the limits, because
    // ParsePosition refuses anything outside them.
    const std::pair<double, std::string_view> cases[] = {
        {4500, " 4500"},
        {-1200, "-1200"},
        {4500.25, " 4500.25"},
        {-7.5, "-7.5"},
        {2147483647.0, " 2147483647"},
        {-2147483648.0, "-2147483648"},
        {12345678.0, " 12345678"},
        {12345678.5, " 12345678"},
        {12345679.5, " 12345680"},
        {1e12, " 2147483647"},
        {1e-9, " 0"},
        {-0.25, "-0.25"},
        {-1e300, "-2147483648"},
        {std::numeric_limits<double>::infinity(), " 2147483647"},
        {std::numeric_limits<double>::quiet_NaN(), " 0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(PositionText(value), text) << value;
    // Whole positions across the 32-bit range come back exactly.
    std::vector<std::int64_t> whole = {std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max(), 0, -1, 999999, 1000000,
                                       16777217, -16777217};
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The upper 32 bits are taken as a signed number, so the positions spread over the whole
        // range, negative ones included.
        whole.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(state >> 32)));
    }
    for (const std::int64_t v : whole) {
        ASSERT_EQ(ParsePosition(PositionText(static_cast<double>(v))), std::optional<std::int32_t>(v)) << v;
    }
    // Fractional ones come back within a twip.
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // Adding 1.0 keeps the divisor between 1 and 65536, never 0, and the quotients range from
        // huge to tiny.
        const double v = static_cast<double>(static_cast<std::int32_t>(state >> 32)) / (static_cast<double>(state & 0xFFFF) + 1.0);
        const auto back = ParsePosition(PositionText(v));
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_LE(std::fabs(static_cast<double>(*back) - v), 1.0) << v;
    }
}

TEST(ValueForms, FractionalSeparatorIgnoresTheLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The new locale takes over the facet and frees it, so there is no delete here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const std::string text = BlankSigned(1.5);
    // The global locale is put back before the check, so a failing comparison is printed normally
    // and later tests do not see the comma.
    std::locale::global(previous);
    EXPECT_EQ(text, " 1.5");
}

TEST(ValueForms, PlainFlagAndChase) {
    // These forms carry no leading blank, unlike BlankSigned. Chase is the odd one: it is stored
    // as 100 when on, where other flags use 1.
    EXPECT_EQ(PlainNumber(0), "0");
    EXPECT_EQ(PlainNumber(3), "3");
    EXPECT_EQ(PlainNumber(std::int16_t{-7}), "-7");
    EXPECT_EQ(Flag(true), "1");
    EXPECT_EQ(Flag(false), "0");
    EXPECT_EQ(ChaseFlag(true), "100");
    EXPECT_EQ(ChaseFlag(false), "0");
}

TEST(ValueForms, EveryFormReadsBackAsItsNumber) {
    for (const std::int64_t v : {std::int64_t{0}, std::int64_t{8}, std::int64_t{-100}, std::int64_t{16711680}}) {
        // The leading blank is written to the text but trimmed on reading, which is why a
        // blank-signed number still comes back as the same number.
        const std::string file = *IniSetValue("", "A", "k", BlankSigned(v));
        EXPECT_EQ(ParseWholeNumber(IniGetValue(file, "A", "k")), v);
        EXPECT_EQ(ParseWholeNumber(PlainNumber(v)), v);
    }
    // A fractional form read as a position is rounded to a whole one: the tie 4500.5 goes to the
    // even 4500, and -1234.75 to the nearer -1235.
    EXPECT_EQ(ParsePosition(BlankSigned(4500.5)), 4500);
    EXPECT_EQ(ParsePosition(BlankSigned(-1234.75)), -1235);
}

// ---- Parsers ---------------------------------------------------------------

TEST(Parsers, WholeNumber) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // Blanks and tabs are allowed around the number but not inside it, with one sign at most and
    // digits only. A value that does not fit is refused and not clamped. Leading zeros do not
    // count towards the size, so 27 digits ending in 9 are still 9, while one above the largest
    // value is refused.
    const std::pair<std::string_view, std::optional<std::int64_t>> cases[] = {
        {" 10", 10},
        {"10", 10},
        {"\t-50 \t", -50},
        {"+7", 7},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"9223372036854775807", max},
        {"-9223372036854775808", min},
        {"000000000000000000000000009", 9},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {"1 2", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"12abc", std::nullopt},
        {"abc", std::nullopt},
        {"1\0"sv, std::nullopt},
        {"\"1\"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseWholeNumber(text), expected) << "'" << text << "'";
}

TEST(Parsers, PositionRoundsHalfToEven) {
    // The rounding has to look at the digits themselves: 4500.50000000000000000000001 is above the
    // tie and gives 4501, but as a double it would be exactly 4500.5 and give 4500. The range is
    // checked after rounding. 2147483647.5 goes to the even 2147483648 and is refused, whereas
    // -2147483648.5 goes to the even -2147483648 and is accepted.
    const std::pair<std::string_view, std::optional<std::int32_t>> cases[] = {
        {" 4500", 4500},
        {"4500.5", 4500},
        {"4501.5", 4502},
        {"4500.51", 4501},
        {"4500.4999999", 4500},
        {"4500.50000000000000000000001", 4501},
        {"-4500.5", -4500},
        {"-4501.5", -4502},
        {"-0.4", 0},
        {".5", 0},
        {"1.5", 2},
        {"2.5", 2},
        {"5.", 5},
        {"+3.7", 4},
        {"2147483647", 2147483647},
        {"2147483646.5", 2147483646},
        {"2147483647.5", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-2147483648.5", std::numeric_limits<std::int32_t>::min()},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999.0", std::nullopt},
        {"1e3", std::nullopt},
        {"1,5", std::nullopt},
        {".", std::nullopt},
        {"-.", std::nullopt},
        {"1.2.3", std::nullopt},
        {"", std::nullopt},
        {"1. 5", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParsePosition(text), expected) << "'" << text << "'";
}

// ---- The settings file over a platform double ----------------------------

class MemoryFiles : public platform::Files {
public:
    // Tests change this and the separator after an Ini has been built on this object, and expect
    // the new path on its next call.
    std::string folder = "/home/u/.config/hemu";
    char separator = '/';
    std::map<std::string, std::string> files;
    std::set<std::string> unreadable;  // exist but cannot be read
    // Makes the replacement fail without touching the stored content, as a full disk would.
    bool replaceFails = false;
    // Counts attempts, failed ones included, so 0 proves that a write was given up before it
    // reached the file.
    int replaceCalls = 0;

    std::string SettingsFolder() override { return folder; }
    char PathSeparator() const override { return separator; }
    // An unreadable file still exists; a caller that took it for missing would write a new one
    // over it.
    bool FileExists(const std::string& path) override { return files.count(path) > 0 || unreadable.count(path) > 0; }
    platform::FileRead ReadFile(const std::string& path, std::size_t maxBytes) override {
        platform::FileRead read;
        if (unreadable.count(path) > 0) {
            read.outcome = platform::ReadOutcome::Unreadable;
            read.reason = "Permission denied";
            return read;
        }
        const auto it = files.find(path);
        // A missing file returns the default-constructed result, so the outcome it starts with has
        // to stand for a file that is not there.
        if (it == files.end()) return read;
        // Exactly maxBytes still counts as a full read. Beyond that the caller gets the first
        // maxBytes bytes along with TooLarge, and so can read settings from the beginning but must
        // not write that part back.
        read.outcome = it->second.size() > maxBytes ? platform::ReadOutcome::TooLarge : platform::ReadOutcome::Read;
        read.bytes = it->second.substr(0, maxBytes);
        return read;
    }
    platform::FileWrite ReplaceFile(const std::string& path, std::string_view content) override {
        ++replaceCalls;
        if (replaceFails) return platform::FileWrite::Failed("No space left on device");
        files[path] = std::string(content);
        return platform::FileWrite::Done();
    }
};

// The store has to be declared before the Ini that is built on it, because members are constructed
// in order of declaration. The path is the store's default folder, separator and file name joined
// by hand.
class IniTest : public ::testing::Test {
protected:
    MemoryFiles fs;
    Ini ini{fs};
    const std::string path = "/home/u/.config/hemu/Hemu.ini";
};

TEST_F(IniTest, SettingsFilePathEndsInOneSeparator) {
    struct Case {
        std::string folder;
        char separator;
        std::string expected;
    };
    // A separator is added only where none stands; a closing slash counts on Windows too, so
    // C:/Tools/ stays as it is. An empty folder stays empty, which leaves the bare file name.
    const Case cases[] = {
        {"C:\\Program Files\\Hemu", '\\', "C:\\Program Files\\Hemu\\"},
        {"C:\\Program Files\\Hemu\\", '\\', "C:\\Program Files\\Hemu\\"},
        {"C:\\", '\\', "C:\\"},
        {"C:/Tools/", '\\', "C:/Tools/"},
        {"/opt/hemu", '/', "/opt/hemu/"},
        {"/opt/hemu/", '/', "/opt/hemu/"},
        {"/", '/', "/"},
        {"", '/', ""},
    };
    for (const Case& c : cases) {
        fs.folder = c.folder;
        fs.separator = c.separator;
        EXPECT_EQ(ini.SettingsFilePath(), c.expected) << c.folder;
        EXPECT_EQ(ini.SettingsFile(), c.expected + "Hemu.ini") << c.folder;
    }
}

TEST_F(IniTest, NoFileReadsEmptyAndFirstWriteCreatesIt) {
    EXPECT_FALSE(ini.SettingsFileExists());
    EXPECT_EQ(ini.ReadSetting("Check", "InterFace"), "");
    // WriteSetting returns 0 for failure and something else for success, so the tests compare with
    // 0 and not with a fixed code.
    EXPECT_NE(ini.WriteSetting("Check", "InterFace", " 0"), 0);
    EXPECT_TRUE(ini.SettingsFileExists());
    EXPECT_EQ(fs.files[path], "[Check]\r\nInterFace= 0\r\n");
    EXPECT_EQ(ini.ReadSetting("check", "interface"), "0");
}

TEST_F(IniTest, FullSaveReadsBackAndKeepsForeignLines) {
    fs.files[path] = "; my notes\r\n[Check]\r\nInterFace= 2\r\nmine=keep\r\n";
    // The shutdown order leaves InterFace out, so the stored 2 must survive the loop although
    // other keys go into the same section.
    for (const SettingKey& key : ShutdownSaveOrder) {
        EXPECT_NE(ini.WriteSetting(key.section, key.key, BlankSigned(key.firstRun)), 0) << key.key;
    }
    for (const SettingKey& key : ShutdownSaveOrder) {
        EXPECT_EQ(ini.ReadSetting(key.section, key.key), std::to_string(key.firstRun)) << key.key;
    }
    const std::string& text = fs.files[path];
    // Finding the old text at position 0 shows that the user's comment and unknown key kept their
    // place and the new lines came after them.
    EXPECT_EQ(text.rfind("; my notes\r\n[Check]\r\nInterFace= 2\r\nmine=keep\r\n", 0), 0u) << text;
    EXPECT_EQ(ini.ReadSetting("Check", "InterFace"), "2");
}

TEST_F(IniTest, UnchangedWriteLeavesTheFileAlone) {
    fs.files[path] = "[Check]\r\nbps= 8\r\n";
    // Writing what already stands there counts as success, but no replacement is made.
    EXPECT_NE(ini.WriteSetting("Check", "bps", " 8"), 0);
    EXPECT_EQ(fs.replaceCalls, 0);
}

TEST_F(IniTest, FailedWritesReturnZeroAndLoseNothing) {
    // The text is 17 bytes over the cap, so a read gets only its first part. Writing that back
    // would drop the end of the file, which is why the write must be refused.
    const std::string tooLarge = "[Check]\r\nbps= 8\r\n" + std::string(Ini::MaxFileBytes, ';');
    struct Case {
        const char* what;
        bool exists, unreadable, replaceFails;
        std::string content;
    };
    const Case cases[] = {
        {"larger than the cap", true, false, false, tooLarge},
        {"exists but cannot be read", true, true, false, ""},
        {"replacement fails", true, false, true, "[Check]\r\nbps= 1\r\n"},
        {"replacement fails on a new file", false, false, true, ""},
    };
    for (const Case& c : cases) {
        MemoryFiles local;
        Ini store(local);
        // An unreadable file goes into the other set and not into files, so it has no content to
        // compare below.
        if (c.unreadable) local.unreadable.insert(path);
        else if (c.exists) local.files[path] = c.content;
        local.replaceFails = c.replaceFails;

        EXPECT_EQ(store.WriteSetting("Check", "bps", " 1000"), 0) << c.what;
        EXPECT_EQ(local.files.count(path) > 0, c.exists && !c.unreadable) << c.what;
        if (c.exists && !c.unreadable) {
            // Compared inside EXPECT_TRUE, so a failure does not print a text as long as the cap.
            EXPECT_TRUE(local.files[path] == c.content) << c.what;
        }
        // For these two the refusal must come before the replacement is tried; in the other cases
        // the attempt is made and fails.
        if (c.unreadable || c.content == tooLarge) {
            EXPECT_EQ(local.replaceCalls, 0) << c.what;
        }
    }
}

TEST_F(IniTest, ValueThatCannotBeStoredIsRefused) {
    // Stored as given, this value would end its line and open a [Color] section with a key of its
    // own.
    EXPECT_EQ(ini.WriteSetting("Check", "bps", "1\r\n[Color]\r\nbase=0"), 0);
    EXPECT_EQ(fs.replaceCalls, 0);
}

TEST_F(IniTest, TooLargeFileReadsItsBeginning) {
    fs.files[path] = "[Check]\r\nbps= 8\r\n" + std::string(Ini::MaxFileBytes, ';') + "\r\n[Color]\r\nbase=1\r\n";
    EXPECT_EQ(ini.ReadSetting("Check", "bps"), "8");
    // [Color] lies beyond the cap, so it reads like an absent key, while the key in front of the
    // filler is found.
    EXPECT_EQ(ini.ReadSetting("Color", "base"), "");
}

TEST_F(IniTest, UnreadableFileReadsEmpty) {
    fs.unreadable.insert(path);
    EXPECT_EQ(ini.ReadSetting("Check", "bps"), "");
}

// ---- Key table and readers -------------------------------------------------

TEST(KeyTable, ShutdownStoresEveryKeyButInterFaceOnce) {
    std::set<std::string_view> all;
    for (const SettingKey& key : AllSettingKeys) {
        // Names must differ even between sections, because the sets here compare the key name
        // alone.
        EXPECT_TRUE(all.insert(key.key).second) << "duplicate " << key.key;
        EXPECT_LE(key.min, key.firstRun) << key.key;
        EXPECT_GE(key.max, key.firstRun) << key.key;
    }
    std::set<std::string_view> saved;
    for (const SettingKey& key : ShutdownSaveOrder) {
        EXPECT_TRUE(saved.insert(key.key).second) << "saved twice " << key.key;
        EXPECT_TRUE(all.count(key.key) > 0) << key.key;
    }
    EXPECT_EQ(saved.count("InterFace"), 0u);
    // Each saved key is known and saved once, and InterFace is not among them, so a difference of
    // one in size means that it is the only key left out.
    EXPECT_EQ(saved.size() + 1, all.size());
}

TEST_F(IniTest, NoFileGivesTheFirstRunSet) {
    const std::pair<SettingKey, std::int64_t> expected[] = {
        {keys::SendScale, 10},           {keys::ReceiveScale, 10},           {keys::SamplingInterval, 1000},
        {keys::Chase, 100},              {keys::TrayIcon, 0},                {keys::AverageLastSlot, 20},
        {keys::Unit, 1},                 {keys::OffsetX, 0},                 {keys::OffsetY, 0},
        {keys::Interface, 0},            {keys::BackgroundColour, 0xFF0000}, {keys::SendColour, 0xFF00FF},
        {keys::ReceiveColour, 0xFFFF00}, {keys::CpuColour, 0x00FF00},        {keys::MemoryColour, 0x00FFFF},
        {keys::TextColour, 0xFFFFFF},    {keys::Left, 300},                  {keys::Top, 300},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_FALSE(ReadNumber(ini, key).has_value()) << key.key;
        EXPECT_EQ(ReadNumber(ini, key).value_or(key.firstRun), value) << key.key;
    }
}

TEST_F(IniTest, BadOrOutOfRangeValuesTakeTheFirstRunValue) {
    struct Case {
        SettingKey key;
        std::optional<std::string_view> stored;  // nullopt: key absent from the file
        std::int64_t expected;
    };
    const Case cases[] = {
        {keys::SendScale, " 500", 500},                  {keys::SendScale, " 1000", 1000},
        {keys::SendScale, " 1001", 10},                  {keys::SendScale, " 9", 10},
        {keys::SendScale, "0", 10},                      {keys::SendScale, "", 10},
        {keys::SendScale, std::nullopt, 10},             {keys::ReceiveScale, "ten", 10},
        {keys::ReceiveScale, " 1000.0", 10},             {keys::AverageLastSlot, " 1", 1},
        {keys::AverageLastSlot, " 59", 59},              {keys::AverageLastSlot, " 60", 20},
        {keys::AverageLastSlot, "0", 20},                {keys::Unit, " 8", 8},
        {keys::Unit, " 1", 1},                           {keys::Unit, " 2", 8},
        {keys::Unit, "0", 8},                            {keys::Unit, "-1", 8},
        {keys::Unit, "x", 1},                            {keys::Unit, "", 1},
        {keys::OffsetX, "-100", -100},                   {keys::OffsetX, "-101", 0},
        {keys::OffsetY, " 100", 100},                    {keys::OffsetY, " 101", 0},
        {keys::SamplingInterval, " 1500", 1500},         {keys::SamplingInterval, " 3600000", 3600000},
        {keys::SamplingInterval, " 3600001", 1000},      {keys::SamplingInterval, "0", 1000},
        {keys::Chase, "0", 0},                           {keys::Chase, "-5", -5},
        {keys::Chase, "100", 100},                       {keys::Chase, "fast", 100},
        {keys::TrayIcon, "1", 1},                        {keys::TrayIcon, "-1", -1},
        {keys::TrayIcon, "on", 0},                       {keys::BackgroundColour, " 65280", 65280},
        {keys::BackgroundColour, " 16777215", 16777215}, {keys::BackgroundColour, " 16777216", 0xFF0000},
        {keys::MemoryColour, "-1", 0x00FFFF},            {keys::Left, " 4500", 4500},
        {keys::Left, " 4500.5", 4500},                   {keys::Top, "-1500.5", -1500},
        {keys::Top, " 2147483648", 300},                 {keys::Left, "left", 300},
        {keys::Interface, " 3", 3},                      {keys::Interface, "-1", 0},
    };
    for (const Case& c : cases) {
        fs.files.erase(path);
        if (c.stored) fs.files[path] = "[" + std::string(c.key.section) + "]\r\n" + std::string(c.key.key) + "=" +
                                       std::string(*c.stored) + "\r\n";
        EXPECT_EQ(ReadNumber(ini, c.key).value_or(c.key.firstRun), c.expected)
            << c.key.key << "='" << c.stored.value_or("(absent)") << "'";
    }
}

TEST_F(IniTest, WhatASaveStoresLoadsBackByTheSameTable) {
    Settings saved;
    saved.options = {250, kAutomaticScale, 9, 8, -40, 17, 2000,
                     {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203}};
    saved.leftTw = -1200;
    saved.topTw = 4500;
    saved.chase = false;
    saved.trayIcon = true;
    for (const Options scales : {saved.options, Options{125000, 10, 9, 8, -40, 17, 2000, saved.options.colours}}) {
        saved.options = scales;
        fs.files.erase(path);
        ASSERT_TRUE(SaveSettings(ini, saved, ShutdownSaveOrder));
        const Settings loaded = LoadSettings(ini, true, ShutdownSaveOrder);
        EXPECT_EQ(loaded.options, saved.options);
        EXPECT_EQ(loaded.leftTw, saved.leftTw);
        EXPECT_EQ(loaded.topTw, saved.topTw);
        EXPECT_EQ(loaded.chase, saved.chase);
        EXPECT_EQ(loaded.trayIcon, saved.trayIcon);
    }
    // No file read: every key's first-run value.
    const Settings firstRun = LoadSettings(ini, false, ShutdownSaveOrder);
    EXPECT_EQ(firstRun.options.sendScale, 10);
    EXPECT_EQ(firstRun.options.samplingIntervalMs, 1000);
    EXPECT_EQ(firstRun.options.colours.background, 16711680);
    EXPECT_TRUE(firstRun.chase);
    EXPECT_EQ(firstRun.leftTw, 300);
}

TEST(OptionsValue, StartZeroed) {
    const Options options;
    // Joined by OR, the result is 0 only if each field is 0; in a sum, values of opposite sign
    // could cancel out.
    EXPECT_EQ(options.sendScale | options.receiveScale | options.averageLastSlot | options.unitFactor |
                  options.offsetX | options.offsetY,
              0);
}

// ---- Linux settings location ---------------------------------------------

TEST(LinuxSettingsFolder, PortableThenXdgThenHome) {
    struct Case {
        std::string_view exe;
        // Tells whether a Hemu.ini stands beside the program. It puts that folder first, except
        // for the system folders further down.
        bool iniThere;
        std::string_view xdg, home, expected;
    };
    // After the portable case comes the xdg folder with hemu added, then .config/hemu under the
    // home. A relative xdg path or a home of ~ is passed over because neither starts with a slash.
    // If nothing is left, the program's own folder is used, or an empty string for a system
    // folder.
    const Case cases[] = {
        {"/opt/hemu", true, "/x/cfg", "/home/u", "/opt/hemu"},
        {"/opt/hemu", false, "/x/cfg", "/home/u", "/x/cfg/hemu"},
        {"/opt/hemu", false, "/x/cfg/", "/home/u", "/x/cfg/hemu"},
        {"/opt/hemu", false, "", "/home/u", "/home/u/.config/hemu"},
        {"/opt/hemu", false, "relative/cfg", "/home/u", "/home/u/.config/hemu"},
        {"/opt/hemu", false, "", "/home/u/", "/home/u/.config/hemu"},
        {"/opt/hemu", false, "/", "/home/u", "/hemu"},
        {"/opt/hemu", false, "", "", "/opt/hemu"},
        {"/opt/hemu", false, "", "~", "/opt/hemu"},
        // An installed program: a Hemu.ini beside it is never taken, and
        // with no home it has no folder rather than the system's.
        {"/usr/bin", true, "/x/cfg", "/home/u", "/x/cfg/hemu"},
        {"/usr/bin", true, "", "/home/u", "/home/u/.config/hemu"},
        {"/usr/local/bin", true, "", "/home/u", "/home/u/.config/hemu"},
        {"/usr/bin/", true, "", "", ""},
        {"/bin", true, "", "", ""},
        {"/usr", false, "", "", ""},
        // Only whole folder names count.
        {"/usrlocal/bin", true, "", "/home/u", "/usrlocal/bin"},
        {"/binaries", false, "", "", "/binaries"},
        {"/home/u/bin", true, "", "/home/u", "/home/u/bin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseLinuxSettingsFolder(c.exe, c.iniThere, c.xdg, c.home), c.expected)
            << c.exe << " " << c.iniThere << " '" << c.xdg << "' '" << c.home << "'";
    }
}

}  // namespace
}  // namespace hemu
