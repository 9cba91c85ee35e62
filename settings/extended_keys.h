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
// line of the file, or is longer than a value the reader returns whole,
// becomes "", so no stale or cut name stays. It is stored with "InterFace",
// in the same save (see SaveSettings).
std::string InterfaceNameText(std::string_view name);

// A gauge's scale from "sendMax" or "receMax" (`key`) and the scale read
// from its old key: the new key's while it is a number of its range stored
// beside this old value, else the old key's.
std::int32_t GaugeScaleBeside(Ini& ini, std::string_view key, std::int16_t oldScale);
// Both gauges' scales, "sendMax" then "receMax", as entries to store after
// the old keys, from the same options.
void AppendFullScales(std::vector<IniEntry>& entries, const Options& options);

}  // namespace hemu
