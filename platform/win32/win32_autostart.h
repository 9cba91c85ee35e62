#pragma once
// Start at login through the registry: the value "Hemu" under the current
// user's Run key holds the quoted path of the executable, and Windows runs
// it at each login unless the user switched it off in the startup list of
// the Task Manager or the Settings app (the StartupApproved key).
#include <string>

#include "platform/autostart.h"

namespace hemu::win32 {

class Win32Autostart : public platform::Autostart {
public:
    // The two keys are under HKEY_CURRENT_USER; tests give keys of their own.
    // `command` is what the value holds: by default the running executable,
    // quoted.
    Win32Autostart();
    Win32Autostart(std::wstring runKey, std::wstring approvedKey, std::wstring command);

    bool Enabled() override;
    std::string Enable() override;
    std::string Disable() override;

    static constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr const wchar_t* kApprovedKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
    static constexpr const wchar_t* kValueName = L"Hemu";

private:
    std::wstring runKey_;
    std::wstring approvedKey_;
    std::wstring command_;
};

// The running executable's full path in double quotes; "" when the system
// does not tell.
std::wstring QuotedExecutablePath();

}  // namespace hemu::win32
