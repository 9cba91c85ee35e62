/*
 * Builds the interface table from one folder per device and answers later questions about those
 * devices. GetIfTable lists the folders and is the call that fills devices_; GetIfEntry and
 * GetIfEntry64 look devices up there and read fresh counters through ReadCounters, so before a
 * first table they find nothing. DefaultRouteIndex also starts from devices_ but can go to the
 * folder itself. The netlink socket stands apart: TableNews tells that something changed and
 * leaves the relisting to the caller.
 */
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
#include <cstring>

#include "sources/if_table.h"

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
        // readdir also returns the folder itself and its parent, which are no devices.
        if (name == "." || name == ".." || name.find('/') != std::string::npos) continue;
        const std::string base = folder_ + "/" + name + "/";
        LinuxNetEntry entry;
        entry.name = name;
        entry.ifindexText = ReadSmallFile(base + "ifindex");
        if (entry.ifindexText.empty()) continue;  // a file, not a device
        entry.typeText = ReadSmallFile(base + "type");
        entry.isWireless = Exists(base + "wireless") || Exists(base + "phy80211");
        entry.rxBytesText = ReadSmallFile(base + "statistics/rx_bytes");
        entry.txBytesText = ReadSmallFile(base + "statistics/tx_bytes");
        entry.operstateText = ReadSmallFile(base + "operstate");
        entry.flagsText = ReadSmallFile(base + "flags");
        listing.push_back(std::move(entry));
    }
    ::closedir(dir);
    return listing;
}

void LinuxIfSource::Relist(const std::vector<LinuxNetEntry>& listing) {
    std::map<std::uint32_t, Device> devices;
    for (const auto& entry : listing) {
        const auto values = LinuxIfRowValues(entry);
        if (!values) continue;
        Device device;
        const auto old = devices_.find(values->index);
        // Index and name must both match. If index 3 was eth0 and is now lan0, the open files
        // belong to the old path, so the device starts afresh and ReadCounters opens files under
        // the new name.
        if (old != devices_.end() && old->second.name == entry.name) device = std::move(old->second);
        device.name = entry.name;
        device.type = values->type;
        devices.emplace(values->index, std::move(device));
    }
    // Devices absent from the listing go here, together with their open counter files.
    devices_ = std::move(devices);
}

std::uint32_t LinuxIfSource::GetIfTable(std::span<std::byte> buffer, std::uint32_t& size) {
    std::vector<std::byte> table;
    // The kept table is handed out once and without a new listing, so its counters are those of
    // the call that built it. Relist already ran in that call.
    if (pendingTable_) {
        table = std::move(*pendingTable_);
        pendingTable_.reset();
    } else {
        const auto listing = List();
        Relist(listing);
        table = BuildLinuxIfTable(listing);
    }
    // The caller's size may overstate the buffer: with size 4096 and a span of 900 bytes the room
    // is 900, and the copy below cannot run past the end.
    const std::size_t room = std::min<std::size_t>(size, buffer.size());
    // Set before the check, so the caller learns the needed size on failure and the written size
    // on success.
    size = static_cast<std::uint32_t>(table.size());
    if (table.size() > room) {
        // Kept again when the buffer is still too small, so repeated probes share one listing.
        pendingTable_ = std::move(table);
        return platform::kErrorInsufficientBuffer;
    }
    std::memcpy(buffer.data(), table.data(), table.size());
    return platform::kNoError;
}

// On false the iterator is no longer valid, because the device has been erased; callers must
// return without touching it. The outputs are written only when both counters were read.
bool LinuxIfSource::ReadCounters(std::map<std::uint32_t, Device>::iterator it, std::uint64_t& in,
                                 std::uint64_t& out) {
    Device& device = it->second;
    const std::string base = folder_ + "/" + device.name + "/statistics/";
    if (!device.rx) device.rx.emplace(base + "rx_bytes");
    if (!device.tx) device.tx.emplace(base + "tx_bytes");
    // A kept-open counter file fails once its device is gone, even when a new
    // device of the same name has come meanwhile: that one has an index of
    // its own, which the next listing gives.
    const std::string* rx = device.rx->Read();
    const auto rxValue = rx ? WideCounter(*rx) : std::nullopt;
    // Once rx has failed the device is given up anyway, so tx is not read.
    const std::string* tx = rxValue ? device.tx->Read() : nullptr;
    const auto txValue = tx ? WideCounter(*tx) : std::nullopt;
    if (!rxValue || !txValue) {
        devices_.erase(it);
        return false;
    }
    in = *rxValue;
    out = *txValue;
    return true;
}

std::uint32_t LinuxIfSource::GetIfEntry64(std::uint32_t index, platform::IfCounters64& counters) {
    const auto it = devices_.find(index);
    if (it == devices_.end()) return platform::kErrorNotFound;
    std::uint64_t in = 0, out = 0;
    if (!ReadCounters(it, in, out)) return platform::kErrorNotFound;
    counters = {in, out};
    return platform::kNoError;
}

// The row is input and output: its index field picks the device, and the whole row is replaced on
// success only. Type and name come from the last listing, the octets from the files now.
std::uint32_t LinuxIfSource::GetIfEntry(platform::IfRowBytes& row) {
    const auto index = ReadU32(row, ifrow::kIndex);
    if (!index) return platform::kErrorNotFound;
    const auto it = devices_.find(*index);
    if (it == devices_.end()) return platform::kErrorNotFound;
    IfRowValues values;
    values.index = *index;
    values.type = it->second.type;
    values.descr = it->second.name;
    if (!ReadCounters(it, values.inOctets, values.outOctets)) return platform::kErrorNotFound;
    row = BuildIfRow(values).Bytes();
    return platform::kNoError;
}

std::optional<std::uint32_t> LinuxIfSource::DefaultRouteIndex() {
    const auto device = DefaultRouteDevice(ReadSmallFile(procNet_ + "/route"), ReadSmallFile(procNet_ + "/ipv6_route"));
    // The name becomes part of a path below, so one with a slash is refused.
    if (!device || device->find('/') != std::string::npos) return std::nullopt;
    for (const auto& [index, known] : devices_)
        if (known.name == *device) return index;
    // A device that came up after the last listing is resolved from its folder. It is not added to
    // devices_, so GetIfEntry still answers not found for this index until the table is read
    // again.
    LinuxNetEntry entry;
    entry.name = *device;
    entry.ifindexText = ReadSmallFile(folder_ + "/" + *device + "/ifindex");
    const auto values = LinuxIfRowValues(entry);
    if (!values) return std::nullopt;
    return values->index;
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
