// The settings values: the number parsers take any text safely, and what the
// writers make reads back as the number written.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "settings/extended_keys.h"
#include "settings/ini_text.h"
#include "settings/values.h"
#include "tests/fuzz/fuzz_input.h"

using hemu::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hemu::fuzz::Input in(data, size);
    const auto whole = in.Take<std::int64_t>();
    const auto twips = in.Take<double>();
    const auto position = in.Take<std::int32_t>();
    const std::string_view text = in.Rest();

    // Any text: no crash, and a number only within the types' ranges.
    const auto parsed = hemu::ParseWholeNumber(text);
    const auto place = hemu::ParsePosition(text);
    if (parsed)
        Check(hemu::ParsePosition(text).has_value() || *parsed < std::numeric_limits<std::int32_t>::min() ||
              *parsed > std::numeric_limits<std::int32_t>::max());
    if (place && text.find('.') == std::string_view::npos) Check(parsed && *parsed == *place);

    // Every form reads back.
    Check(hemu::ParseWholeNumber(hemu::BlankSigned(whole)) == whole);
    Check(hemu::ParseWholeNumber(hemu::PlainNumber(whole)) == whole);
    Check(hemu::ParsePosition(hemu::PositionText(position)) == position);
    const auto back = hemu::ParsePosition(hemu::PositionText(twips));
    Check(back.has_value());
    if (std::isfinite(twips)) {
        const double clamped = std::clamp(twips, -2147483648.0, 2147483647.0);
        Check(std::fabs(static_cast<double>(*back) - clamped) <= 1.0);
    }
    // The shortest form of a double never uses the locale's separator or an
    // exponent within the positions' range.
    const std::string shown = hemu::BlankSigned(twips);
    if (std::isfinite(twips) && std::fabs(twips) < 1e9 && std::fabs(twips) >= 1e-7)
        Check(shown.find_first_of("eE,") == std::string::npos);

    // An interface's name, stored in its form, reads back whole or as ""
    // (never cut, never with a stray quote), and only "" for a name that
    // cannot stand on one line or would not come back whole.
    const std::string stored = hemu::InterfaceNameText(text);
    const auto file = hemu::IniSetValue("[Check]\r\nInterFace= 0\r\n", "Check", "InterFaceName", stored);
    Check(file.has_value());
    const std::string read = hemu::IniGetValue(*file, "Check", "InterFaceName");
    Check(read == text || read.empty());
    if (text.size() <= hemu::IniMaxValueBytes - 2 &&
        text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos)
        Check(read == text);
    return 0;
}
