#pragma once
// The interfaces on Linux: the devices of /sys/class/net and their counter
// files, the default route from /proc/net, news of the table from a netlink
// socket.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/if_source.h"
#include "platform/linux/linux_if_files.h"
#include "platform/linux/reread_file.h"
#include "platform/linux/unique_fd.h"

namespace hemu::posix {

class LinuxIfSource : public platform::IfSource {
public:
    // The folders are parameters so tests can hand in fixtures.
    explicit LinuxIfSource(std::string netFolder = "/sys/class/net", std::string procNetFolder = "/proc/net")
        : folder_(std::move(netFolder)), procNet_(std::move(procNetFolder)) {}

    // Lists the devices afresh.
    std::optional<std::vector<platform::IfInfo>> Interfaces() override;
    // Answers for the devices of the last listing only: a device added since
    // is found once the list is read again, and one whose counters can no
    // longer be read is forgotten until then. It does not list the devices
    // again, so a missing interface costs no more per tick than a present
    // one. The counters do not wrap.
    std::optional<platform::IfCounters> Counters(std::uint32_t index) override;
    // The default route's device from /proc/net/route (or ipv6_route), by
    // the index of its folder.
    std::optional<std::uint32_t> DefaultRouteIndex() override;
    // A netlink socket on the kernel's link messages while watching; without
    // one (the socket cannot be opened) the news is Unknown.
    void WatchTable(bool on) override;
    platform::IfTableNews TableNews() override;
    // Whether `name` has a folder among the devices. A name that is no
    // device name (empty, ".", "..", with a "/" or longer than the kernel
    // allows) has none, and never becomes part of a path.
    std::optional<bool> HasInterfaceNamed(std::string_view name) override;

private:
    // One device of the last listing; its counter files open on first use.
    struct Device {
        std::string name;
        std::optional<RereadFile> rx, tx;
    };
    std::vector<LinuxNetEntry> List() const;
    // Replaces the devices by the current listing, keeping the open files of
    // a device whose index still names the same device.
    void Relist(const std::vector<platform::IfInfo>& interfaces);

    std::string folder_;
    std::string procNet_;
    std::map<std::uint32_t, Device> devices_;
    UniqueFd netlink_;
};

}  // namespace hemu::posix
