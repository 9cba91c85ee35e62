#include "platform/linux/wayland/menu_keys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace hemu::wl {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool Alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::optional<std::size_t> Step(const std::vector<platform::MenuEntry>& entries,
                                std::optional<std::size_t> from, int direction) {
    const std::size_t n = entries.size();
    if (n == 0) return std::nullopt;
    // Unmarked, Down starts at the top and Up at the bottom.
    std::size_t i = from ? *from : (direction > 0 ? n - 1 : 0);
    for (std::size_t tried = 0; tried < n; ++tried) {
        i = direction > 0 ? (i + 1) % n : (i + n - 1) % n;
        if (Choosable(entries[i])) return i;
    }
    return from;
}

}  // namespace

std::optional<char> MnemonicOf(std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        // "&&" is an ampersand, not a mark.
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        const char c = Lower(caption[i + 1]);
        return Alnum(c) ? std::optional<char>(c) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<char> CharacterOfKeysym(std::uint32_t keysym) {
    // The keysyms of the Latin letters and the digits are their ASCII codes;
    // the keypad's digits have their own.
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9)
        return static_cast<char>('0' + (keysym - XKB_KEY_KP_0));
    if (keysym > 0x7f) return std::nullopt;
    const char c = Lower(static_cast<char>(keysym));
    return Alnum(c) ? std::optional<char>(c) : std::nullopt;
}

MenuKey MenuKeyOf(std::uint32_t keysym) {
    switch (keysym) {
        case XKB_KEY_Up:
        case XKB_KEY_KP_Up:
            return MenuKey::Up;
        case XKB_KEY_Down:
        case XKB_KEY_KP_Down:
            return MenuKey::Down;
        case XKB_KEY_Return:
        case XKB_KEY_KP_Enter:
            return MenuKey::Enter;
        case XKB_KEY_Escape:
            return MenuKey::Escape;
        default:
            return MenuKey::Other;
    }
}

bool Choosable(const platform::MenuEntry& entry) {
    return entry.kind != platform::MenuKind::Separator && entry.enabled;
}

MenuAnswer AnswerKey(const std::vector<platform::MenuEntry>& entries, std::optional<std::size_t> marked,
                     std::uint32_t keysym) {
    MenuAnswer answer{marked, std::nullopt, false};
    switch (MenuKeyOf(keysym)) {
        case MenuKey::Up:
            answer.marked = Step(entries, marked, -1);
            return answer;
        case MenuKey::Down:
            answer.marked = Step(entries, marked, +1);
            return answer;
        case MenuKey::Enter:
            if (marked && *marked < entries.size() && Choosable(entries[*marked])) {
                answer.chosen = marked;
                answer.closed = true;
            }
            return answer;
        case MenuKey::Escape:
            answer.closed = true;
            return answer;
        case MenuKey::Other:
            break;
    }
    const std::optional<char> typed = CharacterOfKeysym(keysym);
    if (!typed) return answer;
    std::vector<std::size_t> sharing;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (Choosable(entries[i]) && MnemonicOf(entries[i].caption) == typed) sharing.push_back(i);
    if (sharing.size() == 1) {
        answer.marked = sharing.front();
        answer.chosen = sharing.front();
        answer.closed = true;
    } else if (!sharing.empty()) {
        answer.marked = sharing.front();
        for (const std::size_t i : sharing)
            if (marked && i > *marked) {
                answer.marked = i;
                break;
            }
    }
    return answer;
}

}  // namespace hemu::wl
