#pragma once
// The settings file "Hemu.ini": the only way the program reaches it.
//
// Every call is complete on its own: a read reads the whole file; a save
// reads it, changes all of its keys in memory and replaces the file once,
// so a crash in the middle of a save leaves the old file or the new one,
// never a torn one nor a mix of old and new keys. Nothing is kept open or
// cached between calls. The file keeps its encoding (see ini_encoding.h).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace hemu {

// One key to store: value under key in section, unchanged.
struct IniEntry {
    std::string_view section;
    std::string_view key;
    std::string value;
};

// What start-up finds at the settings path.
enum class SettingsFileState {
    Missing,     // a first run
    Readable,    // a later run
    Unreadable,  // something stands there that cannot be read: never written over
};

class Ini {
public:
    static constexpr std::string_view FileName = "Hemu.ini";
    // A settings file is a few hundred bytes; anything beyond this is not ours
    // to rewrite. Reads look at the first MaxFileBytes only; writes to a larger
    // file are refused so that nothing in it is lost.
    static constexpr std::size_t MaxFileBytes = std::size_t{16} * 1024 * 1024;

    // `chosenFile`, when not empty, is the whole path of the file to use in
    // place of FileName in the settings folder (the user named it).
    explicit Ini(platform::Files& files, std::string chosenFile = {});

    // The settings folder, ending in a separator: one is appended when
    // missing, so a drive root such as "C:\" stays as it is. A backend that
    // names no folder at all gets "" (the file name then stands alone).
    std::string SettingsFilePath();
    // The chosen file, or else SettingsFilePath() followed by FileName.
    std::string SettingsFile();
    // The file that reads come from: SettingsFile(), or while that is missing
    // the one the backend offers to start from (see Files). Saves always go
    // to SettingsFile(); the first one starts from this file's text, so that
    // nothing in it is lost.
    std::string SourceFile();
    bool SettingsFileExists();
    // Reads the file once; `reason` gets the system's words when it is
    // Unreadable.
    SettingsFileState ProbeSettingsFile(std::string& reason);
    // Why a save would be refused or fail now, as far as can be seen without
    // writing: a file too large or in an unknown encoding, or what the files
    // backend sees in the way. Done when a save looks possible; a file that
    // cannot be read is ProbeSettingsFile's to tell.
    platform::FileWrite CheckSavable();

    // The stored value (see IniGetValue), or "" when the file, the section or
    // the key is absent or the file cannot be read. Never fails.
    std::string ReadSetting(std::string_view section, std::string_view key);

    // Stores every entry, in order, into the text of the file and replaces
    // the file once, creating it and the sections when missing. Fails, with
    // the reason, when the file exists but cannot be read or is larger than
    // MaxFileBytes or is in no encoding known (see ini_encoding.h) (it is
    // never overwritten then), when an entry cannot be
    // stored (see IniSetValue; nothing is written then), or when the
    // replacement failed. A save that would not change the file leaves it
    // alone and succeeds.
    platform::FileWrite WriteSettings(std::span<const IniEntry> entries);

    // WriteSettings of one entry: not zero when the file now holds the value.
    std::int32_t WriteSetting(std::string_view section, std::string_view key, std::string_view value);

    // What earlier runs' killed saves left beside the file; see Files.
    void RemoveStaleTemporaries();

private:
    platform::Files& files_;
    std::string chosenFile_;
};

// Where the Linux backend keeps the settings: the executable's folder when a
// Hemu.ini already stands there (a portable install), else $XDG_CONFIG_HOME/hemu
// when that is set and absolute, else $HOME/.config/hemu. When neither variable
// gives an absolute folder, the executable's folder is the only place left.
// An installed program (one in a system folder) never takes its folder: a
// Hemu.ini beside /usr/bin/hemu is no user's, and without a home it has ""
// (no folder known).
// exeFolder is returned as given; a folder built here has no trailing separator.
std::string ChooseLinuxSettingsFolder(std::string_view exeFolder, bool iniInExeFolder, std::string_view xdgConfigHome,
                                      std::string_view home);

// Whether a program folder is the system's, where the package manager puts
// programs: /usr and below, /bin and /sbin.
bool IsSystemProgramFolder(std::string_view folder);

// Where the Windows backend keeps the settings: the executable's folder when
// it can be written, else "<application data>\Hemu" (for a program under
// Program Files). With no application-data folder known, the executable's
// folder is the only place left. Folders are returned as given or joined
// with one '\'.
std::string ChooseWindowsSettingsFolder(std::string_view exeFolder, bool exeFolderWritable,
                                        std::string_view appData);

}  // namespace hemu
