#pragma once
#include "platform/shell.h"
#include "platform/win32/handles.h"

namespace hemu::win32 {

// The notification-area icon: id 1 on the owner window, callback message
// 0x401, the chooser icon.
class Win32Shell : public platform::Shell {
public:
    static constexpr UINT kTrayIconId = 1;
    static constexpr UINT kTrayMessage = 0x401;

    explicit Win32Shell(HINSTANCE instance);
    bool AddTrayIcon(platform::Window& owner, const std::string& tooltip) override;
    bool RemoveTrayIcon(platform::Window& owner) override;

private:
    HINSTANCE instance_;
    UniqueIcon icon_;
};

}  // namespace hemu::win32
