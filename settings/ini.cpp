#include "settings/ini.h"

#include <optional>

#include "settings/ini_text.h"

namespace hemu {

Ini::Ini(platform::Files& files) : files_(files) {}

std::string Ini::SettingsFilePath() {
    std::string folder = files_.SettingsFolder();
    if (folder.empty()) return folder;
    const char separator = files_.PathSeparator();
    // Windows also takes '/' as a separator, and on every other system it is the separator.
    if (folder.back() != separator && folder.back() != '/') folder.push_back(separator);
    return folder;
}

std::string Ini::SettingsFile() { return SettingsFilePath() + std::string(FileName); }

bool Ini::SettingsFileExists() { return files_.FileExists(SettingsFile()); }

std::string Ini::ReadSetting(std::string_view section, std::string_view key) {
    bool tooLarge = false;
    const std::optional<std::string> content = files_.ReadFile(SettingsFile(), MaxFileBytes, tooLarge);
    if (!content) return {};
    std::string_view text(*content);
    if (text.size() > MaxFileBytes) text = text.substr(0, MaxFileBytes);
    return IniGetValue(text, section, key);
}

std::int32_t Ini::WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
    const std::string path = SettingsFile();
    bool tooLarge = false;
    std::optional<std::string> old = files_.ReadFile(path, MaxFileBytes, tooLarge);
    if (tooLarge || (old && old->size() > MaxFileBytes)) return 0;
    if (!old) {
        // Rewriting a file we could not read would throw away whatever it holds.
        if (files_.FileExists(path)) return 0;
        old.emplace();
    }
    const std::optional<std::string> updated = IniSetValue(*old, section, key, value);
    if (!updated || updated->size() > MaxFileBytes) return 0;
    if (*updated == *old) return 1;
    return files_.ReplaceFile(path, *updated) ? 1 : 0;
}

namespace {

std::string JoinFolder(std::string_view base, std::string_view leaf) {
    while (base.size() > 1 && base.back() == '/') base.remove_suffix(1);
    std::string out(base);
    if (out.back() != '/') out.push_back('/');
    out.append(leaf);
    return out;
}

bool IsAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

}  // namespace

std::string ChooseLinuxSettingsFolder(std::string_view exeFolder, bool iniInExeFolder, std::string_view xdgConfigHome,
                                      std::string_view home) {
    const bool installed = IsSystemProgramFolder(exeFolder);
    if (iniInExeFolder && !installed) return std::string(exeFolder);
    // Relative values are to be ignored by the base-directory convention.
    if (IsAbsolute(xdgConfigHome)) return JoinFolder(xdgConfigHome, "hemu");
    if (IsAbsolute(home)) return JoinFolder(home, ".config/hemu");
    return installed ? std::string() : std::string(exeFolder);
}

bool IsSystemProgramFolder(std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    return folder == "/usr" || folder.starts_with("/usr/") || folder == "/bin" || folder == "/sbin";
}

}  // namespace hemu
