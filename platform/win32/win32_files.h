#pragma once
#include "platform/files.h"

namespace hemu::win32 {

// Files through the wide Win32 functions; the core's UTF-8 paths are
// converted at this boundary.
class Win32Files : public platform::Files {
public:
    // The executable's folder, ending in a separator.
    std::string SettingsFolder() override;
    char PathSeparator() const override { return '\\'; }
    bool FileExists(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path, std::size_t maxBytes, bool& tooLarge) override;
    bool ReplaceFile(const std::string& path, std::string_view content) override;
};

}  // namespace hemu::win32
