#pragma once
// How a /sys/class/net entry becomes an interface table row: the Linux
// readings build the same MIB_IFTABLE bytes the Windows IP helper returns.
// No system call here, so the tests feed it fixture texts.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sources/if_row_builder.h"

namespace hemu {

// ARPHRD_* values of the kernel's if_arp.h that decide the type.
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

// The IP helper type for a device: `arphrdType` from /sys/class/net/<if>/type,
// `isWireless` when the device has a `wireless` or `phy80211` entry (an
// 802.11 station reports itself as Ethernet). 6 Ethernet, 71 wireless,
// 24 loopback, 23 PPP, 131 tunnels, 1 anything else.
std::uint32_t LinuxIfType(int arphrdType, bool isWireless);

// One device as the backend read it: the texts are file contents as they
// are, trailing newline included.
struct LinuxNetEntry {
    std::string name;         // the directory name under /sys/class/net
    std::string ifindexText;  // <if>/ifindex
    std::string typeText;     // <if>/type
    bool isWireless = false;  // <if>/wireless or <if>/phy80211 exists
    std::string rxBytesText;  // <if>/statistics/rx_bytes
    std::string txBytesText;  // <if>/statistics/tx_bytes
    std::string operstateText{};  // <if>/operstate: "up", "down", "unknown", ...
    std::string flagsText{};      // <if>/flags: hexadecimal IFF_* bits
};

// A decimal counter file cut to its low 32 bits, as dwInOctets/dwOutOctets
// wrap; 0 when the text is no number.
std::uint32_t LowCounter(std::string_view text);

// A decimal counter file as the 64-bit number it is; nullopt when the text is
// no number.
std::optional<std::uint64_t> WideCounter(std::string_view text);

// dwOperStatus and dwAdminStatus of a device. Down by the flags (IFF_UP
// clear): non-operational and administratively down. Up but "down",
// "lowerlayerdown", "notpresent" or "dormant": disconnected. Anything else,
// "unknown" included (the loopback's state) and texts that cannot be read:
// operational.
struct LinuxIfStatus {
    std::uint32_t oper = kIfOperOperational;
    std::uint32_t admin = kIfAdminUp;
};
LinuxIfStatus LinuxIfStatusOf(std::string_view operstateText, std::string_view flagsText);

// The row of one device: dwIndex = ifindex, dwDescr = the name, octets =
// rx_bytes/tx_bytes (the row keeps their low 32 bits), the status as above.
// nullopt when the ifindex is no positive 32-bit number (such a device cannot
// be asked for again by index).
std::optional<IfRowValues> LinuxIfRowValues(const LinuxNetEntry& entry);

// The device that carries the default route: the up, not rejecting
// 0.0.0.0/0 route of /proc/net/route with the lowest metric, else the same
// for ::/0 in /proc/net/ipv6_route (where the loopback's unreachable default
// is passed over). nullopt when neither has one.
std::optional<std::string> DefaultRouteDevice(std::string_view procNetRoute, std::string_view procNetIpv6Route);

// The whole table, rows in ascending ifindex as a sorted GetIfTable gives
// them; devices without a usable ifindex are left out.
std::vector<std::byte> BuildLinuxIfTable(std::span<const LinuxNetEntry> listing);

}  // namespace hemu
