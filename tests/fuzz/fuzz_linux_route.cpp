// The routing tables of /proc/net: any texts for route and ipv6_route give
// the default route's device or none, safely, and a device given is a field
// of those texts.
//   input: the text of route, a zero byte, the text of ipv6_route
#include <cstdlib>
#include <string_view>

#include "platform/linux/linux_if_files.h"
#include "tests/fuzz/fuzz_input.h"

using hemu::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    const std::string_view v4 = input.substr(0, split);
    const std::string_view v6 = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    const auto device = hemu::posix::DefaultRouteDevice(v4, v6);
    if (device) {
        Check(!device->empty());
        Check(device->find_first_of(" \t\n") == std::string::npos);
        Check(v4.find(*device) != std::string_view::npos || v6.find(*device) != std::string_view::npos);
        // The loopback's unreachable IPv6 default is never the route out.
        if (*device == "lo") Check(v4.find("lo") != std::string_view::npos);
    }
    return 0;
}
