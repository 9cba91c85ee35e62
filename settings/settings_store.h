#pragma once
// A Settings value to and from the settings file, key by key in the order a
// list of keys gives, each in its key's text form and by its key's rule.
#include <span>
#include <string>

#include "settings/ini.h"
#include "settings/settings.h"
#include "settings/values.h"

namespace hemu {

// Every key of `order` read from the file by its rule, each one that is
// absent, bad or does not count beside its key (see CountsBeside) at its
// first-run value; with `fileRead` false, the first-run values alone. The
// newer keys are read beside the keys they extend ("sendMax"/"receMax").
// The interface choice is left to the caller.
Settings LoadSettings(Ini& ini, bool fileRead, std::span<const SettingKey> order);

// The text `key` stores for `settings`, in the key's form.
std::string StoredText(const Settings& settings, const SettingKey& key);

// Every key of `order`, in order and in its form, and after them the newer
// keys that extend any of them ("InterFaceName", "sendMax"/"receMax"), stored
// with one replacement of the file: all of them or, when that fails, none.
// The full-screen mark goes after the shutdown's other keys of "Check",
// which a save of the mark stores with it where `order` lacks them. The
// caller tells the user; the next save stores everything again.
platform::FileWrite SaveSettings(Ini& ini, const Settings& settings, std::span<const SettingKey> order);

}  // namespace hemu
