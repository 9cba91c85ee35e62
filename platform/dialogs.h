#pragma once
// Standard dialogs and user-interface facts that belong to no window.
#include <cstdint>
#include <span>

#include "platform/toolkit.h"

namespace hemu::platform {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The system colour dialog, modal to `owner`, opened on `initial`, with
    // `custom` as its first custom colours (at most 16; the rest black).
    // Returns the chosen 0x00BBGGRR colour, or -1 when the user cancelled.
    virtual std::int64_t ChooseColour(Window& owner, Colour initial, std::span<const Colour> custom) = 0;
    // Whether the user interface language is Japanese.
    virtual bool UserInterfaceIsJapanese() = 0;
};

}  // namespace hemu::platform
