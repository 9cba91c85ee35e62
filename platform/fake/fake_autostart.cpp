/*
 * Answers the start-at-login calls from memory: Enable and Disable set the flag that Enabled
 * reports, unless a queued failure is handed back once, leaving the flag alone.
 */
#include "platform/fake/fake_autostart.h"

#include <utility>

namespace hemu::fake {

bool FakeAutostart::Enabled() {
    calls.emplace_back("query");
    return present;
}

std::string FakeAutostart::Enable() {
    calls.emplace_back("enable");
    if (!failure.empty()) return std::exchange(failure, {});
    present = true;
    return {};
}

std::string FakeAutostart::Disable() {
    calls.emplace_back("disable");
    if (!failure.empty()) return std::exchange(failure, {});
    present = false;
    return {};
}

}  // namespace hemu::fake
