#pragma once
// The entry that has the user's session start the program at login. Where
// it lives is the backend's affair (an XDG autostart file, the Run key of
// the registry); the core asks what is there whenever it needs to know, so
// the menu's mark follows what the user or another tool did meanwhile.
#include <string>

namespace hemu::platform {

class Autostart {
public:
    virtual ~Autostart() = default;
    // Whether the next login starts the program: an entry is there and is
    // not switched off.
    virtual bool Enabled() = 0;
    // Creates the entry, for the executable that runs now, or removes it.
    // Each returns "" when done, else one line for the user on what failed.
    virtual std::string Enable() = 0;
    virtual std::string Disable() = 0;
};

}  // namespace hemu::platform
