#include "settings/extended_keys.h"

#include "settings/ini_text.h"
#include "settings/values.h"

namespace hemu {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

std::string ReadInterfaceName(Ini& ini) { return ini.ReadSetting(kChecksSection, keys::kInterfaceName); }

std::string InterfaceNameText(std::string_view name) {
    std::string value(name);
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) value.clear();
    // The reader takes off blanks at both ends and then one pair of quotes
    // around the whole value.
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || IsQuote(value.front())))
        value = '"' + value + '"';
    // The reader cuts longer values, which would find no interface (or, cut
    // inside its quotes, keep the opening one); the position is left then.
    if (value.size() > IniMaxValueBytes) value.clear();
    return value;
}

std::int32_t GaugeScaleBeside(Ini& ini, std::string_view key, std::int16_t oldScale) {
    const auto scale = ParseWholeNumber(ini.ReadSetting(kScalesSection, key));
    if (!scale || (*scale != kAutomaticScale && (*scale < 10 || *scale > kHighestScale))) return oldScale;
    const auto full = static_cast<std::int32_t>(*scale);
    // A copy that knows only the old key may have changed it since.
    return OldKeyScale(full) == oldScale ? full : oldScale;
}

void AppendFullScales(std::vector<IniEntry>& entries, const Options& options) {
    entries.push_back({kScalesSection, keys::kSendFullScale, BlankSigned(options.sendScale)});
    entries.push_back({kScalesSection, keys::kReceiveFullScale, BlankSigned(options.receiveScale)});
}

}  // namespace hemu
