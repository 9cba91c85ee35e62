#pragma once
// The popup menu's keyboard, as the other programs' menus have it: arrows
// move over the entries that can be chosen (round at either end), Enter
// chooses the marked one, Escape closes, and a letter chooses the entry it
// is the mnemonic of ("&X" in the caption), or, where several share it,
// marks the next of them.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui.h"

namespace hemu::wl {

// Lower-case letter or digit after the caption's "&", if any.
std::optional<char> MnemonicOf(std::string_view caption);

// Keys are named by their keysyms, as the user's keyboard layout makes them
// (see keyboard_map.h), so a letter is the one printed on the key.

// The letter or digit a keysym types, lower case; none for any other key.
std::optional<char> CharacterOfKeysym(std::uint32_t keysym);

enum class MenuKey { Up, Down, Enter, Escape, Other };
MenuKey MenuKeyOf(std::uint32_t keysym);

struct MenuAnswer {
    // The marked entry after the key; none for none.
    std::optional<std::size_t> marked;
    // The chosen entry: the menu closes with it.
    std::optional<std::size_t> chosen;
    bool closed = false;
};

// Whether the entry can be marked and chosen.
bool Choosable(const platform::MenuEntry& entry);

MenuAnswer AnswerKey(const std::vector<platform::MenuEntry>& entries, std::optional<std::size_t> marked,
                     std::uint32_t keysym);

}  // namespace hemu::wl
