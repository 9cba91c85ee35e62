#include "platform/linux/wayland/menu_keys.h"

#include <linux/input-event-codes.h>

#include <array>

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

std::optional<char> CharacterOfKey(std::uint32_t code) {
    // The evdev codes run along the keyboard's rows.
    static constexpr std::array<std::pair<std::uint32_t, char>, 36> kKeys{{
        {KEY_1, '1'}, {KEY_2, '2'}, {KEY_3, '3'}, {KEY_4, '4'}, {KEY_5, '5'}, {KEY_6, '6'},
        {KEY_7, '7'}, {KEY_8, '8'}, {KEY_9, '9'}, {KEY_0, '0'}, {KEY_Q, 'q'}, {KEY_W, 'w'},
        {KEY_E, 'e'}, {KEY_R, 'r'}, {KEY_T, 't'}, {KEY_Y, 'y'}, {KEY_U, 'u'}, {KEY_I, 'i'},
        {KEY_O, 'o'}, {KEY_P, 'p'}, {KEY_A, 'a'}, {KEY_S, 's'}, {KEY_D, 'd'}, {KEY_F, 'f'},
        {KEY_G, 'g'}, {KEY_H, 'h'}, {KEY_J, 'j'}, {KEY_K, 'k'}, {KEY_L, 'l'}, {KEY_Z, 'z'},
        {KEY_X, 'x'}, {KEY_C, 'c'}, {KEY_V, 'v'}, {KEY_B, 'b'}, {KEY_N, 'n'}, {KEY_M, 'm'},
    }};
    for (const auto& [key, c] : kKeys)
        if (key == code) return c;
    return std::nullopt;
}

MenuKey MenuKeyOf(std::uint32_t code) {
    switch (code) {
        case KEY_UP:
            return MenuKey::Up;
        case KEY_DOWN:
            return MenuKey::Down;
        case KEY_ENTER:
        case KEY_KPENTER:
            return MenuKey::Enter;
        case KEY_ESC:
            return MenuKey::Escape;
        default:
            return MenuKey::Other;
    }
}

bool Choosable(const platform::MenuEntry& entry) {
    return entry.kind != platform::MenuKind::Separator && entry.enabled;
}

MenuAnswer AnswerKey(const std::vector<platform::MenuEntry>& entries, std::optional<std::size_t> marked,
                     std::uint32_t code) {
    MenuAnswer answer{marked, std::nullopt, false};
    switch (MenuKeyOf(code)) {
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
    const std::optional<char> typed = CharacterOfKey(code);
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
