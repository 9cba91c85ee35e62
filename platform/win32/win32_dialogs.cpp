#include "platform/win32/win32_dialogs.h"

#include "platform/win32/win32.h"

#include <commdlg.h>

#include <array>

#include "platform/win32/win32_window.h"

namespace hemu::win32 {

std::int64_t Win32Dialogs::ChooseColour(platform::Window& owner) {
    auto* w = dynamic_cast<Win32Window*>(&owner);
    // Sixteen black custom colours made anew each time: picks are not
    // carried from one opening to the next.
    std::array<COLORREF, 16> custom{};
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = w ? w->Handle() : nullptr;
    cc.hInstance = reinterpret_cast<HWND>(::GetModuleHandleW(nullptr));
    cc.rgbResult = RGB(0, 0, 0);
    cc.lpCustColors = custom.data();
    // The short form, opened on black.
    cc.Flags = CC_RGBINIT;
    if (!::ChooseColorW(&cc)) return -1;
    return static_cast<std::int64_t>(cc.rgbResult);
}

bool Win32Dialogs::UserInterfaceIsJapanese() {
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

}  // namespace hemu::win32
