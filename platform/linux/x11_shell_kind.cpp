/*
 * Reduces two descriptions of a shell window, a Windows class with its title and a list of EWMH
 * types, to the same ShellKind so that they can be compared.
 */
#include "platform/linux/x11_shell_kind.h"

#include <cctype>
#include <cstddef>

namespace hemu::qt::x11 {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter because tolower is undefined for a negative char.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

// The class matches in any case but the title must be exact: "PROGMAN" with "Program Manager"
// gives Desktop, with "program manager" nullopt.
std::optional<ShellKind> WantedKind(std::string_view className, std::string_view title) {
    if (EqualsIgnoringCase(className, "Progman") && title == "Program Manager") return ShellKind::Desktop;
    if (EqualsIgnoringCase(className, "Shell_traywnd") && title.empty()) return ShellKind::Dock;
    if (EqualsIgnoringCase(className, "DV2ControlHost") && title == "Start Menu") return ShellKind::Menu;
    return std::nullopt;
}

ShellKind KindOfTypes(const std::vector<unsigned long>& types, const Atoms& atoms) {
    ShellKind kind = ShellKind::Other;
    // The list is in order of preference: the first type we know decides.
    for (unsigned long type : types) {
        const auto a = static_cast<Atom>(type);
        if (a == atoms[kTypeDesktop]) kind = ShellKind::Desktop;
        else if (a == atoms[kTypeDock]) kind = ShellKind::Dock;
        else if (a == atoms[kTypeMenu] || a == atoms[kTypeDropdownMenu] || a == atoms[kTypePopupMenu])
            kind = ShellKind::Menu;
        else if (a != atoms[kTypeNormal] && a != atoms[kTypeDialog] && a != atoms[kTypeUtility] &&
                 a != atoms[kTypeToolbar] && a != atoms[kTypeSplash])
            continue;
        // Ordinary types end the search too and leave Other: normal before dock gives Other, while
        // an unknown type before dock gives Dock.
        break;
    }
    return kind;
}

}  // namespace hemu::qt::x11
