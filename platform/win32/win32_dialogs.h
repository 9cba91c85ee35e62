#pragma once
// The system colour dialog and the user-interface language.
#include "platform/dialogs.h"

namespace hemu::win32 {

class Win32Dialogs : public platform::Dialogs {
public:
    std::int64_t ChooseColour(platform::Window& owner, platform::Colour initial,
                              std::span<const platform::Colour> custom) override;
    bool UserInterfaceIsJapanese() override;
};

}  // namespace hemu::win32
