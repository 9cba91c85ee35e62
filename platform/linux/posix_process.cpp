#include "platform/linux/posix_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "common/program_name.h"
#include "platform/linux/posix_files.h"

namespace hemu::posix {
namespace {

constexpr const char* kSocketName = "/hemu.sock";

// nullopt when the path does not fit an address.
std::optional<sockaddr_un> AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Why `folder` may not hold the lock and socket: "" when it is a folder of
// the user's own, not a link, that no one else may enter.
std::string PrivateFolderReason(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return ::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "it is not a folder";
    if (st.st_uid != ::geteuid()) return "it belongs to another user";
    if ((st.st_mode & 077) != 0) return "other users may enter it";
    return {};
}

}  // namespace

PosixProcess::~PosixProcess() {
    if (listener_) ::unlink(socketPath_.c_str());
}

const std::string& PosixProcess::Folder() {
    if (folder_) return *folder_;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const bool inRuntime = runtime && *runtime;
    std::string first = inRuntime ? std::string(runtime) : files_.SettingsFolder();
    while (first.size() > 1 && first.back() == '/') first.pop_back();
    // The first copy may have to make the settings folder; the runtime
    // folder is the session's to make.
    if (!inRuntime) MakeFolders(first, 0700);
    if (!PrivateFolderReason(first).empty()) {
        // mkdir does not follow a link at the name, and whatever stood there
        // first is judged as it stands.
        const std::string fallback = "/tmp/hemu-" + std::to_string(::geteuid());
        ::mkdir(fallback.c_str(), 0700);
        first = PrivateFolderReason(fallback).empty() ? fallback : std::string();
    }
    folder_ = std::move(first);
    return *folder_;
}

bool PosixProcess::AcquireSingleInstance() {
    if (lock_) return true;
    const std::string folder = Folder();
    // Without a folder or a lock file there is no way to tell; running
    // unguarded is better than refusing to start at all.
    if (folder.empty()) return true;
    const std::string path = folder + "/hemu.lock";
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    if (!fd) return true;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return true;
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno != EWOULDBLOCK;
    }
    lock_ = std::move(fd);

    // Without the socket the program runs as before; a later copy then only
    // leaves.
    socketPath_ = folder + kSocketName;
    const auto address = AddressOf(socketPath_);
    if (!address) return true;
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener) return true;
    ::unlink(socketPath_.c_str());
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(listener.Get(), 4) != 0)
        return true;
    listener_ = std::move(listener);
    return true;
}

bool PosixProcess::AskRunningCopyToShow() {
    const std::string& folder = Folder();
    if (folder.empty()) return true;
    const std::string path = folder + kSocketName;
    const auto address = AddressOf(path);
    if (!address) return true;
    // Only the holder's own socket is asked.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return true;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return true;
    // The connection itself is the request; nothing needs to be sent. A
    // holder that has stopped taking requests fills its backlog, and then a
    // blocking connect would wait with it for good.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs_);
    for (;;) {
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) return true;
        const int error = errno;
        if (error == EINTR) continue;
        // Anything else (no listener, a stale socket) means no copy to reach.
        if (error != EAGAIN && error != EINPROGRESS) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        if (error == EINPROGRESS) {
            pollfd watch{fd.Get(), POLLOUT, 0};
            if (::poll(&watch, 1, static_cast<int>(left)) > 0) {
                int result = 0;
                socklen_t size = sizeof result;
                ::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &result, &size);
                if (result != EAGAIN) return true;
            }
            continue;
        }
        // A full backlog refuses at once: look again shortly.
        ::poll(nullptr, 0, static_cast<int>(left < 50 ? left : 50));
    }
    std::fprintf(stderr, "%.*s: the running copy does not answer on %s\n", static_cast<int>(kProgramName.size()),
                 kProgramName.data(), path.c_str());
    std::fflush(stderr);
    return false;
}

void PosixProcess::TakeShowRequests() {
    if (!listener_) return;
    bool asked = false;
    for (;;) {
        UniqueFd peer(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!peer) {
            if (errno == EINTR) continue;
            break;
        }
        asked = true;
    }
    if (asked && onShowRequest_) onShowRequest_();
}

}  // namespace hemu::posix
