#pragma once
#include <optional>
#include <string>

#include "platform/files.h"

namespace hemu::win32 {

// Files through the wide Win32 functions; the core's UTF-8 paths are
// converted at this boundary.
class Win32Files : public platform::Files {
public:
    // The executable's folder, ending in a separator, when the program may
    // write there; else "%APPDATA%\\Hemu" (see ChooseWindowsSettingsFolder).
    // Decided on the first call, for the life of the process.
    std::string SettingsFolder() override;
    char PathSeparator() const override { return '\\'; }
    bool FileExists(const std::string& path) override;
    platform::FileRead ReadFile(const std::string& path, std::size_t maxBytes) override;
    platform::FileWrite ReplaceFile(const std::string& path, std::string_view content) override;
    platform::FileWrite CheckReplaceable(const std::string& path) override;
    void RemoveStaleTemporaries(const std::string& path) override;
    // The Hemu.ini beside the executable when the settings went elsewhere
    // because its folder cannot be written.
    std::string SettingsToStartFrom() override;

private:
    std::optional<std::string> folder_;
    std::string startFrom_;
};

// Whether a new file can be made in `folder` (made and removed at once).
bool FolderIsWritable(const std::wstring& folder);

// The system's words for a Win32 error code, without the final period.
std::string ErrorText(unsigned long error);

// The running program's whole path, of any length; empty when the system
// cannot tell.
std::wstring ExecutablePath();

}  // namespace hemu::win32
