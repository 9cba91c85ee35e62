#include "settings/extended_keys.h"

#include "settings/values.h"

namespace hemu {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

std::string ReadInterfaceName(Ini& ini) { return ini.ReadSetting(kChecksSection, keys::kInterfaceName); }

void StoreInterfaceName(Ini& ini, std::string_view name) {
    std::string value(name);
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) value.clear();
    // The reader takes off blanks at both ends and then one pair of quotes
    // around the whole value.
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || IsQuote(value.front())))
        value = '"' + value + '"';
    ini.WriteSetting(kChecksSection, keys::kInterfaceName, value);
}

}  // namespace hemu
