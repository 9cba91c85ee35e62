#pragma once
// The placement logic names the shell windows it steps aside for by their
// Windows class and title (desktop, taskbar, start menu). An X desktop says
// what a window is for only through its EWMH window type, so both are
// brought to one kind here and compared.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/linux/x11_connection.h"

namespace hemu::qt::x11 {

enum class ShellKind { Other, Desktop, Dock, Menu };

// Which desktop role the placement logic's shell-window names stand for
// here; nullopt for any other name.
std::optional<ShellKind> WantedKind(std::string_view className, std::string_view title);

// The kind a window's _NET_WM_WINDOW_TYPE list gives.
ShellKind KindOfTypes(const std::vector<unsigned long>& types, const Atoms& atoms);

}  // namespace hemu::qt::x11
