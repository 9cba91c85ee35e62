#pragma once
// Standard dialogs and user-interface facts on Qt.
#include "platform/dialogs.h"

namespace hemu::qt {

class QtDialogs : public platform::Dialogs {
public:
    std::int64_t ChooseColour(platform::Window& owner, platform::Colour initial,
                              std::span<const platform::Colour> custom) override;
    // The first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set and
    // not empty names the language; "ja" and "ja_JP.UTF-8" are Japanese.
    bool UserInterfaceIsJapanese() override;
};

}  // namespace hemu::qt
