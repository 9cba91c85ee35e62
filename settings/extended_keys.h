#pragma once
// The keys that extend the settings file beyond its first form (listed in
// settings/values.h): read and written here, each beside the key it extends.
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini.h"
#include "settings/settings.h"

namespace hemu {

// "InterFaceName" in "Check": the monitored interface's name as stored, ""
// when the key is absent or empty.
std::string ReadInterfaceName(Ini& ini);
// The text that reads back as `name`: in quotes when blanks at its ends or a
// quote at its start would otherwise be lost. A name that cannot stand on one
// line of the file becomes "", so no stale name stays.
std::string InterfaceNameText(std::string_view name);
// Stores `name` in the form above.
void StoreInterfaceName(Ini& ini, std::string_view name);

// A gauge's full scale from "sendMax" or "receMax" (`key`), given the scale
// read from its old key: kScaleOfOldKey when the key is absent, no number of
// its range, or stored beside another old value than `oldScale`.
std::int32_t ReadFullScale(Ini& ini, std::string_view key, std::int16_t oldScale);
// Both gauges' scales in force, "sendMax" then "receMax", as entries to store
// after the old keys, from the same options.
void AppendFullScales(std::vector<IniEntry>& entries, const Options& options);

}  // namespace hemu
