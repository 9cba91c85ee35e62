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

// Every key of `order`, in order and in its form, and after them the newer
// keys that extend any of them ("InterFaceName", "sendMax"/"receMax"),
// stored with one replacement of the file: all of them or, when that fails,
// none. The
// caller tells the user; the next save stores everything again.
platform::FileWrite SaveSettings(Ini& ini, const Settings& settings, std::span<const SettingKey> order);

}  // namespace hemu
