/*
 * Records each dialog request, then answers colour choices from a queue and the language from a
 * flag.
 */
#include "platform/fake/fake_dialogs.h"

#include "platform/fake/fake_platform.h"

namespace hemu::fake {

std::int64_t FakeDialogs::ChooseColour(platform::Window& owner, platform::Colour initial,
                                       std::span<const platform::Colour> custom) {
    auto* w = dynamic_cast<FakeWindow*>(&owner);
    calls.push_back("colour " + (w ? w->Desc().name : std::string("?")));
    openedOn = initial;
    openedCustom.assign(custom.begin(), custom.end());
    // Runs before the queue is read, so the callback can still add or change the answer this call
    // returns.
    if (whileOpen) whileOpen();
    if (colourAnswers.empty()) return -1;
    const std::int64_t answer = colourAnswers.front();
    colourAnswers.pop_front();
    return answer;
}

bool FakeDialogs::UserInterfaceIsJapanese() {
    calls.emplace_back("language");
    return japanese;
}

}  // namespace hemu::fake
