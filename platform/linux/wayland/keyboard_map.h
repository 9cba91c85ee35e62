#pragma once
// What the keys of the user's keyboard mean: the keymap the compositor sends
// with the keyboard, and the modifiers and layout group it tells as they
// change. Keys come from the compositor as evdev codes; the menu wants the
// keysyms the layout puts on them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace hemu::wl {

class KeyboardMap {
public:
    // A keymap in the XKB text form, as wl_keyboard hands it over; none when
    // it cannot be compiled.
    static std::optional<KeyboardMap> FromText(std::string_view text);
    // The keymap the system's XKB rules make of a layout ("us", "de"; "" for
    // the rules' default), for a compositor that sends none.
    static std::optional<KeyboardMap> FromLayout(const char* layout);

    // The keysym the key with this evdev code types now; 0 (XKB_KEY_NoSymbol)
    // for none.
    std::uint32_t KeysymOf(std::uint32_t evdevCode) const;
    void SetModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                      std::uint32_t group);

    // The keymap in the text form a compositor sends.
    std::string AsText() const;

private:
    struct Free {
        void operator()(xkb_context* context) const;
        void operator()(xkb_keymap* keymap) const;
        void operator()(xkb_state* state) const;
    };
    KeyboardMap(std::unique_ptr<xkb_context, Free> context, std::unique_ptr<xkb_keymap, Free> keymap);

    std::unique_ptr<xkb_context, Free> context_;
    std::unique_ptr<xkb_keymap, Free> keymap_;
    std::unique_ptr<xkb_state, Free> state_;
};

}  // namespace hemu::wl
