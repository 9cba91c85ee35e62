#include "platform/linux/unix_socket.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

namespace hemu::posix {

std::optional<UniqueFd> ConnectUnixSocket(const std::string& path) {
    sockaddr_un address{};
    // A path cut short would name another socket.
    if (path.empty() || path.size() >= sizeof address.sun_path) return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return std::nullopt;
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::nullopt;
    return socket;
}

}  // namespace hemu::posix
