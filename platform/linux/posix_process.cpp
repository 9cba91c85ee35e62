#include "platform/linux/posix_process.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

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

}  // namespace

PosixProcess::~PosixProcess() {
    if (listener_) ::unlink(socketPath_.c_str());
}

std::string PosixProcess::Folder() const {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && *runtime ? std::string(runtime) : files_.SettingsFolder();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool PosixProcess::AcquireSingleInstance() {
    if (lock_) return true;
    const std::string folder = Folder();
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

void PosixProcess::AskRunningCopyToShow() {
    const auto address = AddressOf(Folder() + kSocketName);
    if (!address) return;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return;
    // The connection itself is the request; nothing needs to be sent.
    while (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        if (errno != EINTR) return;
    }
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
