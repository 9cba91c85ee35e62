/*
 * Turns the interface name and the two gauges' wider scales into settings text and back. A full
 * scale is stored next to an older, 16-bit one and is believed only while the two agree; otherwise
 * the caller is told to go by the old key.
 */
#include "settings/extended_keys.h"

#include "settings/values.h"

namespace hemu {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

std::string ReadInterfaceName(Ini& ini) { return ini.ReadSetting(kChecksSection, keys::kInterfaceName); }

std::string InterfaceNameText(std::string_view name) {
    std::string value(name);
    // The length 3 is needed to put the NUL in the set: a view made from the bare literal would
    // end before it.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) value.clear();
    // The reader takes off blanks at both ends and then one pair of quotes
    // around the whole value.
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || IsQuote(value.front())))
        value = '"' + value + '"';
    return value;
}

void StoreInterfaceName(Ini& ini, std::string_view name) {
    ini.WriteSetting(kChecksSection, keys::kInterfaceName, InterfaceNameText(name));
}

std::int32_t ReadFullScale(Ini& ini, std::string_view key, std::int16_t oldScale) {
    const auto scale = ParseWholeNumber(ini.ReadSetting(kScalesSection, key));
    if (!scale || (*scale != kAutomaticScale && (*scale < 10 || *scale > kHighestScale))) return kScaleOfOldKey;
    const auto full = static_cast<std::int32_t>(*scale);
    // If the old key was changed alone, the two disagree and the full scale is dropped.
    return OldKeyScale(full) == oldScale ? full : kScaleOfOldKey;
}

void AppendFullScales(std::vector<IniEntry>& entries, const Options& options) {
    entries.push_back({kScalesSection, keys::kSendFullScale, BlankSigned(options.SendGaugeScale())});
    entries.push_back({kScalesSection, keys::kReceiveFullScale, BlankSigned(options.ReceiveGaugeScale())});
}

}  // namespace hemu
