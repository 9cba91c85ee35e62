#pragma once
// A stream connection to a local socket, as the compositors' IPC offers.
#include <optional>
#include <string>

#include "platform/linux/unique_fd.h"

namespace hemu::posix {

// None when the path is empty, too long for a socket address, or nobody
// listens there.
std::optional<UniqueFd> ConnectUnixSocket(const std::string& path);

}  // namespace hemu::posix
