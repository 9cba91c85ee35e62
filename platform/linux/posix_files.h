#pragma once
#include <time.h>

#include <string>

#include "platform/files.h"

namespace hemu::posix {

// Files on a POSIX system. The settings live in the executable's folder when
// a Hemu.ini already stands there (a portable install), else in the XDG
// configuration folder; see ChooseLinuxSettingsFolder. A tool gives its
// own folder instead.
class PosixFiles : public platform::Files {
public:
    explicit PosixFiles(std::string settingsFolder = {});
    std::string SettingsFolder() override;
    char PathSeparator() const override { return '/'; }
    bool FileExists(const std::string& path) override;
    platform::FileRead ReadFile(const std::string& path, std::size_t maxBytes) override;
    platform::FileWrite ReplaceFile(const std::string& path, std::string_view content) override;
    platform::FileWrite CheckReplaceable(const std::string& path) override;
    void RemoveStaleTemporaries(const std::string& path) override;
    std::string SettingsFolderNotice() override { return notice_; }

private:
    // When this object was made, at the start of the program: a temporary
    // file older than that is no save of this run.
    struct timespec started_ {};
    std::string settingsFolder_;
    std::string notice_;
};

// Why `folder` cannot be trusted with this user's files: "" when it is a
// folder, not a link, owned by the user or by root, that no other user may
// write to. A sticky folder such as /tmp is no exception: it keeps others
// from removing what stands there, not from placing a name first.
std::string UntrustedFolderReason(const std::string& folder);

// A Hemu.ini that a portable copy would use, with its folder: why another
// user could steer what the program reads or where it writes, or "".
std::string UntrustedPortableReason(const std::string& folder, const std::string& file);

// `path` with its symbolic links followed to the file they name, which need
// not exist; "" with `reason` set on a loop, an unreadable link, or a link
// another user could have planted: one owned by someone other than the user
// or root, or one standing in a folder other users may write to.
std::string FollowLinks(const std::string& path, std::string& reason);

// Whether `name` is one of ReplaceFile's temporary names for `base`.
bool IsTemporaryNameFor(const std::string& name, const std::string& base);

// The folder of the running executable, without a trailing '/'; "" when the
// kernel does not tell.
std::string ExecutableFolder();

// Creates `folder` and any missing parents, each new one with `mode`.
// true when the folder exists afterwards.
bool MakeFolders(const std::string& folder, unsigned mode);

}  // namespace hemu::posix
