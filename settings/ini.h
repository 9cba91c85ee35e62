#pragma once
// The settings file "Hemu.ini": the only way the program reaches it.
//
// Every call is complete on its own: a read reads the whole file, a write
// reads it, changes one line and replaces the file atomically, so a crash in
// the middle of a save leaves the old file or the new one, never a torn one.
// Nothing is kept open or cached between calls.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace hemu {

class Ini {
public:
    static constexpr std::string_view FileName = "Hemu.ini";
    // A settings file is a few hundred bytes; anything beyond this is not ours
    // to rewrite. Reads look at the first MaxFileBytes only; writes to a larger
    // file are refused so that nothing in it is lost.
    static constexpr std::size_t MaxFileBytes = std::size_t{16} * 1024 * 1024;

    explicit Ini(platform::Files& files);

    // The settings folder, ending in a separator: one is appended when
    // missing, so a drive root such as "C:\" stays as it is. A backend that
    // names no folder at all gets "" (the file name then stands alone).
    std::string SettingsFilePath();
    // SettingsFilePath() followed by FileName.
    std::string SettingsFile();
    bool SettingsFileExists();

    // The stored value (see IniGetValue), or "" when the file, the section or
    // the key is absent or the file cannot be read. Never fails.
    std::string ReadSetting(std::string_view section, std::string_view key);

    // Stores value under key in section unchanged, creating the file and the
    // section when missing. Not zero when the file now holds the value; 0 when
    // it does not: the file exists but cannot be read or is larger than
    // MaxFileBytes (it is never overwritten then), the value cannot be stored
    // (see IniSetValue), or the replacement failed. A write that would not
    // change the file leaves it alone and reports success.
    std::int32_t WriteSetting(std::string_view section, std::string_view key, std::string_view value);

private:
    platform::Files& files_;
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

}  // namespace hemu
