#pragma once
// Writes a Settings value to the settings file, key by key in the order a
// list of keys gives, each in its key's text form.
#include <span>
#include <string>

#include "settings/ini.h"
#include "settings/settings.h"
#include "settings/values.h"

namespace hemu {

// The text `key` stores for `settings`, in the key's form.
std::string StoredText(const Settings& settings, const SettingKey& key);

// One write per key, in order. A failed write is not reported and does not
// stop the others: the next save stores everything again.
void SaveSettings(Ini& ini, const Settings& settings, std::span<const SettingKey> order);

}  // namespace hemu
