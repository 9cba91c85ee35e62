#include "platform/linux/linux_if_source.h"

#include <dirent.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>


namespace hemu::posix {
namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<LinuxNetEntry> LinuxIfSource::List() const {
    std::vector<LinuxNetEntry> listing;
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) return listing;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name.find('/') != std::string::npos) continue;
        const std::string base = folder_ + "/" + name + "/";
        LinuxNetEntry entry;
        entry.name = name;
        entry.ifindexText = ReadSmallFile(base + "ifindex");
        if (entry.ifindexText.empty()) continue;  // a file, not a device
        entry.typeText = ReadSmallFile(base + "type");
        entry.isWireless = Exists(base + "wireless") || Exists(base + "phy80211");
        entry.operstateText = ReadSmallFile(base + "operstate");
        entry.flagsText = ReadSmallFile(base + "flags");
        listing.push_back(std::move(entry));
    }
    ::closedir(dir);
    return listing;
}

void LinuxIfSource::Relist(const std::vector<platform::IfInfo>& interfaces) {
    std::map<std::uint32_t, Device> devices;
    for (const auto& info : interfaces) {
        Device device;
        const auto old = devices_.find(info.index);
        if (old != devices_.end() && old->second.name == info.name) device = std::move(old->second);
        device.name = info.name;
        devices.emplace(info.index, std::move(device));
    }
    devices_ = std::move(devices);
}

std::optional<std::vector<platform::IfInfo>> LinuxIfSource::Interfaces() {
    std::vector<platform::IfInfo> interfaces = LinuxInterfaces(List());
    Relist(interfaces);
    return interfaces;
}

std::optional<platform::IfCounters> LinuxIfSource::Counters(std::uint32_t index) {
    const auto it = devices_.find(index);
    if (it == devices_.end()) return std::nullopt;
    Device& device = it->second;
    const std::string base = folder_ + "/" + device.name + "/statistics/";
    if (!device.rx) device.rx.emplace(base + "rx_bytes");
    if (!device.tx) device.tx.emplace(base + "tx_bytes");
    // A kept-open counter file fails once its device is gone, even when a new
    // device of the same name has come meanwhile: that one has an index of
    // its own, which the next listing gives.
    const std::string* rx = device.rx->Read();
    const auto rxValue = rx ? ParseCounter(*rx) : std::nullopt;
    const std::string* tx = rxValue ? device.tx->Read() : nullptr;
    const auto txValue = tx ? ParseCounter(*tx) : std::nullopt;
    if (!rxValue || !txValue) {
        devices_.erase(it);
        return std::nullopt;
    }
    return platform::IfCounters{*rxValue, *txValue, false};
}

std::optional<std::uint32_t> LinuxIfSource::DefaultRouteIndex() {
    const auto device = DefaultRouteDevice(ReadSmallFile(procNet_ + "/route"), ReadSmallFile(procNet_ + "/ipv6_route"));
    if (!device || device->find('/') != std::string::npos) return std::nullopt;
    for (const auto& [index, known] : devices_)
        if (known.name == *device) return index;
    LinuxNetEntry entry;
    entry.name = *device;
    entry.ifindexText = ReadSmallFile(folder_ + "/" + *device + "/ifindex");
    const auto info = LinuxInterfaceOf(entry);
    if (!info) return std::nullopt;
    return info->index;
}

void LinuxIfSource::WatchTable(bool on) {
    if (!on) {
        netlink_.Reset();
        return;
    }
    // Watching twice keeps the first socket and the messages queued on it.
    if (netlink_) return;
    // The socket stays local until bind succeeds, so netlink_ never holds one that has not joined
    // the link group.
    UniqueFd fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!fd) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK;
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
    netlink_ = std::move(fd);
}

std::optional<bool> LinuxIfSource::HasInterfaceNamed(std::string_view name) {
    // The kernel's names fit IFNAMSIZ (16) with their terminating zero.
    constexpr std::size_t kLongestName = 15;
    // The explicit length 2 makes the zero byte part of the searched set. Without that check
    // "eth0" followed by a zero and more text would be cut at the zero by c_str() and match eth0.
    if (name.empty() || name.size() > kLongestName || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return false;
    struct stat info {};
    const std::string path = folder_ + "/" + std::string(name);
    return ::stat(path.c_str(), &info) == 0;
}

platform::IfTableNews LinuxIfSource::TableNews() {
    if (!netlink_) return platform::IfTableNews::Unknown;
    // Any link message will do: a device came, went, or changed its state.
    bool changed = false;
    // The messages are never parsed, so one cut off at this size still counts as news.
    alignas(nlmsghdr) std::array<char, 8192> buffer;
    for (;;) {
        // Reads until the queue is empty, so a burst of messages yields a single Changed and the
        // next call starts from nothing.
        const ssize_t n = ::recv(netlink_.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0) {
            changed = true;
            continue;
        }
        if (n == 0) break;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        // The kernel dropped messages for want of room: something changed.
        if (errno == ENOBUFS) {
            changed = true;
            continue;
        }
        // Any other error makes the answer Unknown, even if messages were read before it.
        return platform::IfTableNews::Unknown;
    }
    return changed ? platform::IfTableNews::Changed : platform::IfTableNews::Quiet;
}

}  // namespace hemu::posix
