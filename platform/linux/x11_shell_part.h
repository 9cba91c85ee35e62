#pragma once
// An X desktop says what a window is for through its EWMH window type: the
// desktop's own window, a dock or panel, or a menu.
#include <vector>

#include "platform/desktop.h"
#include "platform/linux/x11_connection.h"

namespace hemu::qt::x11 {

// The part of the shell a window's _NET_WM_WINDOW_TYPE list gives.
platform::ShellPart ShellPartOfTypes(const std::vector<unsigned long>& types, const Atoms& atoms);

}  // namespace hemu::qt::x11
