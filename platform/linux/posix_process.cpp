#include "platform/linux/posix_process.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/linux/posix_files.h"

namespace hemu::posix {

bool PosixProcess::AcquireSingleInstance() {
    if (lock_) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && *runtime ? std::string(runtime) : files_.SettingsFolder();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The first copy may have to make the settings folder; a later copy
    // finds the lock file there and only opens it.
    if (!MakeFolders(folder, 0700)) return true;
    const std::string path = folder + "/hemu.lock";
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    // Without a lock file there is no way to tell; running unguarded is
    // better than refusing to start at all.
    if (!fd) return true;
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno != EWOULDBLOCK;
    }
    lock_ = std::move(fd);
    return true;
}

}  // namespace hemu::posix
