#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
namespace hemu::platform {
// Paths are UTF-8. Backends convert to the OS form.
class Files {
public:
    virtual ~Files() = default;
    // The folder that holds the settings file, as the backend decides it
    // (Windows: the executable's folder; Linux: see the settings location rule). May or may not end in a separator.
    virtual std::string SettingsFolder() = 0;
    virtual char PathSeparator() const = 0;  // '\\' on Windows, '/' elsewhere
    virtual bool FileExists(const std::string& path) = 0;
    // Whole file up to maxBytes. nullopt when it cannot be opened/read. tooLarge is set when the file holds more than maxBytes.
    virtual std::optional<std::string> ReadFile(const std::string& path, std::size_t maxBytes, bool& tooLarge) = 0;
    // Replaces the file atomically (temporary file in the same folder, flushed, renamed over it),
    // creating missing parent folders. false when it could not; the old file is then untouched.
    virtual bool ReplaceFile(const std::string& path, std::string_view content) = 0;
};
}
