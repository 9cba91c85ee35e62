#include "platform/linux/posix_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/linux/unique_fd.h"
#include "settings/ini.h"

namespace hemu::posix {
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

std::string PosixFiles::SettingsFolder() {
    const std::string exe = ExecutableFolder();
    const bool portable = !exe.empty() && FileExists(exe + "/" + std::string(Ini::FileName));
    return ChooseLinuxSettingsFolder(exe, portable, Env("XDG_CONFIG_HOME"), Env("HOME"));
}

bool PosixFiles::FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> PosixFiles::ReadFile(const std::string& path, std::size_t maxBytes,
                                                bool& tooLarge) {
    tooLarge = false;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::string out;
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        const auto got = static_cast<std::size_t>(n);
        const std::size_t room = maxBytes - out.size();
        if (got > room) {
            // Keep what fits; one byte beyond the limit is enough to know.
            out.append(chunk, room);
            tooLarge = true;
            break;
        }
        out.append(chunk, got);
    }
    return out;
}

bool PosixFiles::ReplaceFile(const std::string& path, std::string_view content) {
    const std::string folder = ParentOf(path);
    if (!MakeFolders(folder, kFolderMode)) return false;

    // In the target's own folder, so that the rename cannot cross file systems.
    std::string temp = folder + "/." + BaseName(path) + ".XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd) return false;
    struct stat old {};
    // A file being replaced keeps its permissions; a new one stays private.
    const bool ok = (::stat(path.c_str(), &old) != 0 || ::fchmod(fd.Get(), old.st_mode & 07777) == 0) &&
                    WriteAll(fd.Get(), content) && ::fsync(fd.Get()) == 0 && fd.Close() &&
                    ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new file is in place either way; this only makes the rename itself
    // survive a power loss.
    SyncFolder(folder);
    return true;
}

}  // namespace hemu::posix
