#pragma once
// What the files of /sys/class/net and /proc/net say about the interfaces,
// as values. No system call here, so the tests and the fuzz targets feed it
// texts.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/if_source.h"

namespace hemu::posix {

// ARPHRD_* values of the kernel's if_arp.h that decide the kind.
namespace arphrd {
inline constexpr int kEther = 1;
inline constexpr int kPpp = 512;
inline constexpr int kTunnel = 768;   // IPIP
inline constexpr int kTunnel6 = 769;  // IP6IP6
inline constexpr int kLoopback = 772;
inline constexpr int kSit = 776;  // IPv6 in IPv4
inline constexpr int kIpGre = 778;
inline constexpr int kIeee80211 = 801;
inline constexpr int kIeee80211Prism = 802;
inline constexpr int kIeee80211Radiotap = 803;
inline constexpr int kIp6Gre = 823;
inline constexpr int kNone = 0xFFFE;  // tun devices and WireGuard: raw IP, no link header
}  // namespace arphrd

// The kind of a device: `arphrdType` from <if>/type, `isWireless` when the
// device has a `wireless` or `phy80211` entry (an 802.11 station reports
// itself as Ethernet).
platform::IfKind LinuxIfKind(int arphrdType, bool isWireless);

// One device as the backend read it: the texts are file contents as they
// are, trailing newline included.
struct LinuxNetEntry {
    std::string name;             // the directory name under /sys/class/net
    std::string ifindexText;      // <if>/ifindex
    std::string typeText;         // <if>/type
    bool isWireless = false;      // <if>/wireless or <if>/phy80211 exists
    std::string operstateText{};  // <if>/operstate: "up", "down", "unknown", ...
    std::string flagsText{};      // <if>/flags: hexadecimal IFF_* bits
};

// A decimal counter file (statistics/rx_bytes, tx_bytes) as the 64-bit
// number it is; nullopt when the text is no number.
std::optional<std::uint64_t> ParseCounter(std::string_view text);

// Whether a device passes traffic. Not when it is down by its flags (IFF_UP
// clear), nor when it is up but "down", "lowerlayerdown", "notpresent" or
// "dormant". Anything else, "unknown" included (the loopback's state) and
// texts that cannot be read, counts as up.
bool LinuxIfIsUp(std::string_view operstateText, std::string_view flagsText);

// The interface of one device: index = ifindex, name = the folder's name.
// nullopt when the ifindex is no positive 32-bit number (such a device cannot
// be asked for again by index).
std::optional<platform::IfInfo> LinuxInterfaceOf(const LinuxNetEntry& entry);

// Every usable device of a listing, in ascending ifindex.
std::vector<platform::IfInfo> LinuxInterfaces(std::span<const LinuxNetEntry> listing);

// The device that carries the default route: the up, not rejecting
// 0.0.0.0/0 route of /proc/net/route with the lowest metric, else the same
// for ::/0 in /proc/net/ipv6_route (where the loopback's unreachable default
// is passed over). nullopt when neither has one.
std::optional<std::string> DefaultRouteDevice(std::string_view procNetRoute, std::string_view procNetIpv6Route);

}  // namespace hemu::posix
