#pragma once
// Window-manager and shell services that are not part of drawing windows.
#include <string>

#include "platform/toolkit.h"

namespace hemu::platform {

class Shell {
public:
    virtual ~Shell() = default;
    // The notification-area icon of `owner`: the chooser icon, tooltip "Hemu".
    // Results are not examined by the program; they are returned for tests.
    virtual bool AddTrayIcon(Window& owner, const std::string& tooltip) = 0;
    virtual bool RemoveTrayIcon(Window& owner) = 0;
};

}  // namespace hemu::platform
