#include "platform/linux/x11_shell_part.h"

namespace hemu::qt::x11 {

platform::ShellPart ShellPartOfTypes(const std::vector<unsigned long>& types, const Atoms& atoms) {
    using platform::ShellPart;
    ShellPart part = ShellPart::Other;
    // The list is in order of preference: the first type we know decides.
    for (unsigned long type : types) {
        const auto a = static_cast<Atom>(type);
        if (a == atoms[kTypeDesktop]) part = ShellPart::Desktop;
        else if (a == atoms[kTypeDock]) part = ShellPart::Taskbar;
        else if (a == atoms[kTypeMenu] || a == atoms[kTypeDropdownMenu] || a == atoms[kTypePopupMenu])
            part = ShellPart::StartMenu;
        else if (a != atoms[kTypeNormal] && a != atoms[kTypeDialog] && a != atoms[kTypeUtility] &&
                 a != atoms[kTypeToolbar] && a != atoms[kTypeSplash])
            continue;
        break;
    }
    return part;
}

}  // namespace hemu::qt::x11
