#include "platform/linux/posix_files.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/linux/unique_fd.h"
#include "settings/ini.h"

namespace hemu::posix {

using platform::FileRead;
using platform::FileWrite;
using platform::ReadOutcome;

namespace {

// Settings and lock folders hold nothing for other users to read, as the
// base-directory convention asks of folders created on the user's behalf.
constexpr unsigned kFolderMode = 0700;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string ParentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string Why(int error) { return ::strerror(error); }

std::string NotRegularReason(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return ::strerror(EISDIR);
    return "it is not a regular file";
}

// Why an existing file must not be replaced: a rename gives the name a new
// file, which other hard links would not see, and a file without write
// permission for its owner is one the user made read-only (root could
// replace it, and must not).
std::string WhyNotReplace(const struct stat& old) {
    if (!S_ISREG(old.st_mode)) return NotRegularReason(old);
    if (old.st_nlink > 1)
        return "it has " + std::to_string(old.st_nlink) + " hard links, which replacing it would split";
    if ((old.st_mode & S_IWUSR) == 0) return "it is read-only";
    return {};
}

// The nearest folder on the way to `folder` that exists: where a missing
// settings folder would be made.
std::string ExistingFolderOf(std::string folder) {
    struct stat st {};
    while (::stat(folder.c_str(), &st) != 0 && folder != "/" && folder != ".") folder = ParentOf(folder);
    return folder;
}

struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The user's own group of one, as systems that give each user a group of her
// name make it: writable by that group is writable by her alone.
bool PrivateGroup(gid_t gid) {
    if (gid != ::getegid()) return false;
    const group* entry = ::getgrgid(gid);
    return entry && (!entry->gr_mem || !entry->gr_mem[0]);
}

bool OwnedByUserOrRoot(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

bool SyncFolder(const std::string& folder) {
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir && ::fsync(dir.Get()) == 0;
}

}  // namespace

std::string ExecutableFolder() {
    std::vector<char> buf(PATH_MAX);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
    return ParentOf(std::string(buf.data(), static_cast<std::size_t>(n)));
}

bool MakeFolders(const std::string& folder, unsigned mode) {
    if (folder.empty()) return false;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    // Each prefix that ends before a '/' names one folder to make, top down.
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') continue;
        const std::string prefix = folder.substr(0, pos);
        if (::mkdir(prefix.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
    }
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// File times come from the kernel's coarse clock; the same clock here keeps a
// file made just after this from looking older.
PosixFiles::PosixFiles(std::string settingsFolder) : settingsFolder_(std::move(settingsFolder)) {
    ::clock_gettime(CLOCK_REALTIME_COARSE, &started_);
}

std::string PosixFiles::SettingsFolder() {
    if (!settingsFolder_.empty()) return settingsFolder_;
    const std::string exe = ExecutableFolder();
    const std::string besideProgram = exe + "/" + std::string(Ini::FileName);
    bool portable = !exe.empty() && FileExists(besideProgram);
    notice_.clear();
    // Another user who may write there could swap the file or its folder
    // for a link to any file of this user's: the settings then go where an
    // installed copy keeps them.
    if (portable && !IsSystemProgramFolder(exe)) {
        notice_ = UntrustedPortableReason(exe, besideProgram);
        portable = notice_.empty();
    }
    return ChooseLinuxSettingsFolder(exe, portable, Env("XDG_CONFIG_HOME"), Env("HOME"));
}

bool PosixFiles::FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileRead PosixFiles::ReadFile(const std::string& path, std::size_t maxBytes) {
    FileRead result;
    // A planted link is refused on reading too, so that no save follows it.
    if (FollowLinks(path, result.reason).empty()) {
        result.outcome = ReadOutcome::Unreadable;
        return result;
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer for good.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        const int error = errno;
        struct stat st {};
        if (error == ENOENT && ::lstat(path.c_str(), &st) != 0) return result;
        // A dangling link: nothing to read, and a save creates its target.
        if (error == ENOENT) return result;
        result.outcome = ReadOutcome::Unreadable;
        result.reason = ::strerror(error);
        return result;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        result.outcome = ReadOutcome::Unreadable;
        result.reason = ::strerror(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.outcome = ReadOutcome::Unreadable;
        result.reason = NotRegularReason(st);
        return result;
    }
    // A regular file: reads may block as usual again.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    result.outcome = ReadOutcome::Read;
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.outcome = ReadOutcome::Unreadable;
            result.reason = ::strerror(errno);
            result.bytes.clear();
            return result;
        }
        if (n == 0) break;
        const auto got = static_cast<std::size_t>(n);
        const std::size_t room = maxBytes - result.bytes.size();
        if (got > room) {
            // Keep what fits; one byte beyond the limit is enough to know.
            result.bytes.append(chunk, room);
            result.outcome = ReadOutcome::TooLarge;
            break;
        }
        result.bytes.append(chunk, got);
    }
    return result;
}

FileWrite PosixFiles::ReplaceFile(const std::string& path, std::string_view content) {
    std::string reason;
    // The link stays; its target gets the new content.
    const std::string target = FollowLinks(path, reason);
    if (target.empty()) return FileWrite::Failed(reason);
    const std::string folder = ParentOf(target);
    errno = 0;
    if (!MakeFolders(folder, kFolderMode)) return FileWrite::Failed(Why(errno ? errno : ENOTDIR));

    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing) {
        if (std::string why = WhyNotReplace(old); !why.empty()) return FileWrite::Failed(std::move(why));
    }

    // In the target's own folder, so that the rename cannot cross file systems.
    std::string temp = folder + "/." + BaseName(target) + ".XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd) return FileWrite::Failed(::strerror(errno));
    // A file being replaced keeps its permissions; a new one stays private.
    const bool ok = (!replacing || ::fchmod(fd.Get(), old.st_mode & 07777) == 0) && WriteAll(fd.Get(), content) &&
                    ::fsync(fd.Get()) == 0 && fd.Close() && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int error = errno;
        ::unlink(temp.c_str());
        return FileWrite::Failed(::strerror(error));
    }
    // The new file is in place either way; this only makes the rename itself
    // survive a power loss.
    SyncFolder(folder);
    return FileWrite::Done();
}

FileWrite PosixFiles::CheckReplaceable(const std::string& path) {
    std::string reason;
    const std::string target = FollowLinks(path, reason);
    if (target.empty()) return FileWrite::Failed(reason);
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (std::string why = WhyNotReplace(old); !why.empty()) return FileWrite::Failed(std::move(why));
        // The rename itself would be refused.
        UniqueFd fd(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        int flags = 0;
        if (fd && ::ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0)
            return FileWrite::Failed("it is marked immutable or append-only");
    }
    // The temporary file is made in the folder, and a missing folder in the
    // nearest one that exists.
    const std::string folder = ExistingFolderOf(ParentOf(target));
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return FileWrite::Failed(Why(errno));
    struct statvfs space {};
    // Root may use the blocks kept back for it.
    if (::statvfs(folder.c_str(), &space) == 0 &&
        (::geteuid() == 0 ? space.f_bfree : space.f_bavail) == 0)
        return FileWrite::Failed(Why(ENOSPC));
    return FileWrite::Done();
}

void PosixFiles::RemoveStaleTemporaries(const std::string& path) {
    std::string reason;
    const std::string target = FollowLinks(path, reason);
    if (target.empty()) return;
    const std::string folder = ParentOf(target);
    const std::string base = BaseName(target);
    const std::unique_ptr<DIR, FolderCloser> dir(::opendir(folder.c_str()));
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!IsTemporaryNameFor(name, base)) continue;
        const std::string full = folder + "/" + name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const bool older = st.st_mtim.tv_sec < started_.tv_sec ||
                           (st.st_mtim.tv_sec == started_.tv_sec && st.st_mtim.tv_nsec < started_.tv_nsec);
        if (older) ::unlink(full.c_str());
    }
}

std::string UntrustedPortableReason(const std::string& folder, const std::string& file) {
    std::string reason = UntrustedFolderReason(folder);
    if (!reason.empty()) return folder + ": " + reason;
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && !OwnedByUserOrRoot(st)) return file + ": it belongs to another user";
    if (FollowLinks(file, reason).empty()) return reason;
    return {};
}

std::string UntrustedFolderReason(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return ::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return ::strerror(ENOTDIR);
    if (!OwnedByUserOrRoot(st)) return "it belongs to another user";
    if ((st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && !PrivateGroup(st.st_gid)))
        return "other users may write to it";
    return {};
}

std::string FollowLinks(const std::string& path, std::string& reason) {
    std::string current = path;
    // The kernel's own limit on links in one lookup.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // The user's own links are followed; one that someone else made, or
        // could have swapped in, could point anywhere.
        if (!OwnedByUserOrRoot(st)) {
            reason = "the link " + current + " belongs to another user";
            return {};
        }
        const std::string folder = ParentOf(current);
        if (!UntrustedFolderReason(folder).empty()) {
            reason = "the link " + current + " stands in " + folder + ", which other users may change";
            return {};
        }
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size());
        if (n < 0 || static_cast<std::size_t>(n) >= buf.size()) {
            reason = ::strerror(n < 0 ? errno : ENAMETOOLONG);
            return {};
        }
        const std::string link(buf.data(), static_cast<std::size_t>(n));
        current = link.front() == '/' ? link : ParentOf(current) + "/" + link;
    }
    reason = ::strerror(ELOOP);
    return {};
}

bool IsTemporaryNameFor(const std::string& name, const std::string& base) {
    // mkostemp's six letters and digits after ".<base>.".
    const std::string prefix = "." + base + ".";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

}  // namespace hemu::posix
