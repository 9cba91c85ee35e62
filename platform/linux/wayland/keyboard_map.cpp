#include "platform/linux/wayland/keyboard_map.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace hemu::wl {

void KeyboardMap::Free::operator()(xkb_context* context) const { xkb_context_unref(context); }
void KeyboardMap::Free::operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
void KeyboardMap::Free::operator()(xkb_state* state) const { xkb_state_unref(state); }

KeyboardMap::KeyboardMap(std::unique_ptr<xkb_context, Free> context, std::unique_ptr<xkb_keymap, Free> keymap)
    : context_(std::move(context)), keymap_(std::move(keymap)), state_(xkb_state_new(keymap_.get())) {}

std::optional<KeyboardMap> KeyboardMap::FromText(std::string_view text) {
    std::unique_ptr<xkb_context, Free> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return std::nullopt;
    // The compositor's text may end in its terminating zero, or not.
    const std::string terminated(text.substr(0, text.find('\0')));
    std::unique_ptr<xkb_keymap, Free> keymap(xkb_keymap_new_from_string(
        context.get(), terminated.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return std::nullopt;
    KeyboardMap map(std::move(context), std::move(keymap));
    if (!map.state_) return std::nullopt;
    return map;
}

std::optional<KeyboardMap> KeyboardMap::FromLayout(const char* layout) {
    std::unique_ptr<xkb_context, Free> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return std::nullopt;
    xkb_rule_names names{};
    names.layout = layout;
    std::unique_ptr<xkb_keymap, Free> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return std::nullopt;
    KeyboardMap map(std::move(context), std::move(keymap));
    if (!map.state_) return std::nullopt;
    return map;
}

std::uint32_t KeyboardMap::KeysymOf(std::uint32_t evdevCode) const {
    // XKB numbers the keys as X11 did: eight above the evdev codes.
    return xkb_state_key_get_one_sym(state_.get(), evdevCode + 8);
}

void KeyboardMap::SetModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                               std::uint32_t group) {
    xkb_state_update_mask(state_.get(), depressed, latched, locked, 0, 0, group);
}

std::string KeyboardMap::AsText() const {
    char* text = xkb_keymap_get_as_string(keymap_.get(), XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text) return {};
    std::string copy(text);
    std::free(text);
    return copy;
}

}  // namespace hemu::wl
