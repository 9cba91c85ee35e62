#pragma once
#include <string>

#include "platform/files.h"

namespace hemu::posix {

// Files on a POSIX system. The settings live in the executable's folder when
// a Hemu.ini already stands there (a portable install), else in the XDG
// configuration folder; see ChooseLinuxSettingsFolder.
class PosixFiles : public platform::Files {
public:
    std::string SettingsFolder() override;
    char PathSeparator() const override { return '/'; }
    bool FileExists(const std::string& path) override;
    std::optional<std::string> ReadFile(const std::string& path, std::size_t maxBytes,
                                        bool& tooLarge) override;
    bool ReplaceFile(const std::string& path, std::string_view content) override;
};

// The folder of the running executable, without a trailing '/'; "" when the
// kernel does not tell.
std::string ExecutableFolder();

// Creates `folder` and any missing parents, each new one with `mode`.
// true when the folder exists afterwards.
bool MakeFolders(const std::string& folder, unsigned mode);

}  // namespace hemu::posix
