#pragma once
// A scripted start-at-login entry: its presence is a field the test sets
// (as another tool or the user would change it behind the program's back),
// a failure can be queued, and every call is recorded.
#include <string>
#include <vector>

#include "platform/autostart.h"

namespace hemu::fake {

class FakeAutostart : public platform::Autostart {
public:
    bool Enabled() override;
    std::string Enable() override;
    std::string Disable() override;

    // Script.
    bool present = false;
    // What the next Enable or Disable reports instead of doing its work.
    std::string failure;

    // Record: "query", "enable", "disable".
    std::vector<std::string> calls;
};

}  // namespace hemu::fake
