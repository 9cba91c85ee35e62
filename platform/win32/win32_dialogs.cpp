#include "platform/win32/win32_dialogs.h"

#include "platform/win32/win32.h"

#include <commdlg.h>

#include <array>

#include "platform/win32/gdi.h"
#include "platform/win32/win32_window.h"

namespace hemu::win32 {

std::int64_t Win32Dialogs::ChooseColour(platform::Window& owner, platform::Colour initial,
                                        std::span<const platform::Colour> custom) {
    auto* w = dynamic_cast<Win32Window*>(&owner);
    // Made anew each time, the caller's colours and then black: picks are
    // not carried from one opening to the next.
    std::array<COLORREF, 16> customColours{};
    for (std::size_t i = 0; i < customColours.size() && i < custom.size(); ++i)
        customColours[i] = ToColorRef(custom[i]);
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = w ? w->Handle() : nullptr;
    cc.hInstance = reinterpret_cast<HWND>(::GetModuleHandleW(nullptr));
    cc.rgbResult = ToColorRef(initial);
    cc.lpCustColors = customColours.data();
    // The short form, opened on the colour being changed.
    cc.Flags = CC_RGBINIT;
    if (!::ChooseColorW(&cc)) return -1;
    return static_cast<std::int64_t>(cc.rgbResult);
}

bool Win32Dialogs::UserInterfaceIsJapanese() {
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

}  // namespace hemu::win32
