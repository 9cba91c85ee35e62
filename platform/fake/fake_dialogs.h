#pragma once
// Scripted standard dialogs: each colour dialog takes the next queued answer,
// and every call is recorded.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace hemu::fake {

class FakeDialogs : public platform::Dialogs {
public:
    // Records "colour <owner>", and the colours it opened with, and runs
    // whileOpen, as the real dialog's own message loop runs other events,
    // before it answers.
    std::int64_t ChooseColour(platform::Window& owner, platform::Colour initial,
                              std::span<const platform::Colour> custom) override;
    bool UserInterfaceIsJapanese() override;

    // Script.
    std::deque<std::int64_t> colourAnswers;  // popped by ChooseColour; -1 (cancelled) when empty
    bool japanese = false;
    std::function<void()> whileOpen;

    // Record.
    std::vector<std::string> calls;
    platform::Colour openedOn = -1;
    std::vector<platform::Colour> openedCustom;
};

}  // namespace hemu::fake
