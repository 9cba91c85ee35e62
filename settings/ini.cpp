#include "settings/ini.h"

#include <optional>
#include <utility>

#include "settings/ini_encoding.h"
#include "settings/ini_text.h"

namespace hemu {

using platform::FileWrite;
using platform::ReadOutcome;

namespace {
constexpr const char* kTooLarge = "it is larger than any settings file, so it is left as it is";
constexpr const char* kUnknownEncoding = "its text is in an encoding Hemu does not know, so it is left as it is";
}  // namespace

Ini::Ini(platform::Files& files, std::string chosenFile) : files_(files), chosenFile_(std::move(chosenFile)) {}

std::string Ini::SettingsFilePath() {
    std::string folder = files_.SettingsFolder();
    // An empty folder has to leave here, since back() needs at least one character.
    if (folder.empty()) return folder;
    const char separator = files_.PathSeparator();
    // Windows also takes '/' as a separator, and on every other system it is the separator.
    if (folder.back() != separator && folder.back() != '/') folder.push_back(separator);
    return folder;
}

std::string Ini::SettingsFile() {
    if (!chosenFile_.empty()) return chosenFile_;
    return SettingsFilePath() + std::string(FileName);
}

bool Ini::SettingsFileExists() { return files_.FileExists(SettingsFile()); }

std::string Ini::SourceFile() {
    std::string file = SettingsFile();
    if (!chosenFile_.empty()) return file;
    // Asked only where the backend offers one, so other backends see the
    // same calls as ever.
    std::string start = files_.SettingsToStartFrom();
    if (start.empty() || files_.FileExists(file)) return file;
    return start;
}

SettingsFileState Ini::ProbeSettingsFile(std::string& reason) {
    const platform::FileRead read = files_.ReadFile(SourceFile(), MaxFileBytes);
    reason = read.reason;
    switch (read.outcome) {
        case ReadOutcome::Missing: return SettingsFileState::Missing;
        case ReadOutcome::Unreadable: return SettingsFileState::Unreadable;
        case ReadOutcome::Read:
        case ReadOutcome::TooLarge: break;
    }
    return SettingsFileState::Readable;
}

FileWrite Ini::CheckSavable() {
    const std::string path = SettingsFile();
    const platform::FileRead read = files_.ReadFile(path, MaxFileBytes);
    switch (read.outcome) {
        case ReadOutcome::Unreadable: return FileWrite::Done();
        case ReadOutcome::TooLarge: return FileWrite::Failed(kTooLarge);
        case ReadOutcome::Missing:
        case ReadOutcome::Read: break;
    }
    if (read.outcome == ReadOutcome::Read && DecodeIni(read.bytes).encoding == IniEncoding::Unknown)
        return FileWrite::Failed(kUnknownEncoding);
    return files_.CheckReplaceable(path);
}

std::string Ini::ReadSetting(std::string_view section, std::string_view key) {
    const platform::FileRead read = files_.ReadFile(SourceFile(), MaxFileBytes);
    if (read.outcome != ReadOutcome::Read && read.outcome != ReadOutcome::TooLarge) return {};
    std::string_view bytes(read.bytes);
    if (bytes.size() > MaxFileBytes) bytes = bytes.substr(0, MaxFileBytes);
    return IniGetValue(DecodeIni(bytes).text, section, key);
}

FileWrite Ini::WriteSettings(std::span<const IniEntry> entries) {
    if (entries.empty()) return FileWrite::Done();
    const std::string path = SettingsFile();
    const std::string from = SourceFile();
    platform::FileRead read = files_.ReadFile(from, MaxFileBytes);
    // The first save beside a file that could not be written starts from
    // that file's text; a file from which nothing can be read is no start.
    if (from != path && read.outcome != ReadOutcome::Read) read = files_.ReadFile(path, MaxFileBytes);
    switch (read.outcome) {
        case ReadOutcome::Unreadable:
            // Rewriting a file we could not read would throw away whatever it holds.
            return FileWrite::Failed("it cannot be read (" + read.reason + "), so it is left as it is");
        case ReadOutcome::TooLarge:
            return FileWrite::Failed(kTooLarge);
        case ReadOutcome::Missing:
        case ReadOutcome::Read: break;
    }
    if (read.bytes.size() > MaxFileBytes)
        return FileWrite::Failed(kTooLarge);
    IniDecoded decoded = DecodeIni(read.bytes);
    // Appending 8-bit sections to it would leave a file in two encodings.
    if (decoded.encoding == IniEncoding::Unknown)
        return FileWrite::Failed(kUnknownEncoding);
    for (const IniEntry& entry : entries) {
        std::optional<std::string> updated = IniSetValue(decoded.text, entry.section, entry.key, entry.value);
        if (!updated) return FileWrite::Failed("the value of " + std::string(entry.key) + " cannot be stored");
        decoded.text = std::move(*updated);
    }
    const std::string bytes = EncodeIni(decoded.encoding, decoded.text, decoded.tail);
    if (bytes.size() > MaxFileBytes) return FileWrite::Failed("the settings would not fit in a settings file");
    if (read.outcome == ReadOutcome::Read && bytes == read.bytes && from == path) return FileWrite::Done();
    return files_.ReplaceFile(path, bytes);
}

std::int32_t Ini::WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
    const IniEntry entry{section, key, std::string(value)};
    return WriteSettings(std::span<const IniEntry>(&entry, 1)).ok ? 1 : 0;
}

void Ini::RemoveStaleTemporaries() { files_.RemoveStaleTemporaries(SettingsFile()); }

namespace {

// The base must not be empty. Trailing slashes shrink to one at the joint: /home/u// and
// .config/hemu give /home/u/.config/hemu, while a lone / stays and gets no second slash.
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
    // The slash at the end of /usr/ keeps out a folder such as /usrlocal. /bin and /sbin match by
    // themselves, without the folders below them.
    return folder == "/usr" || folder.starts_with("/usr/") || folder == "/bin" || folder == "/sbin";
}

std::string ChooseWindowsSettingsFolder(std::string_view exeFolder, bool exeFolderWritable,
                                        std::string_view appData) {
    if (exeFolderWritable || appData.empty()) return std::string(exeFolder);
    std::string out(appData);
    if (out.back() != '\\' && out.back() != '/') out.push_back('\\');
    out.append("Hemu");
    return out;
}

}  // namespace hemu
