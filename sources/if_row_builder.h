#pragma once
// Writes MIB_IFROW records and whole MIB_IFTABLEs from plain values, for
// backends that have no IP helper of their own (Linux) and for tests. Also the
// platform-free half of the Linux backend: how a /sys/class/net entry becomes
// a row.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sources/if_table.h"

namespace hemu {

// Every field not named here stays zero.
struct IfRowValues {
    std::uint32_t index = 0;
    std::uint32_t type = 0;
    std::string descr;  // raw bDescr bytes; only the first 256 are kept
    // dwDescrLen; when unset, the number of descr bytes kept.
    std::optional<std::uint32_t> descrLen;
    std::uint32_t inOctets = 0;
    std::uint32_t outOctets = 0;
};

IfRow BuildIfRow(const IfRowValues& values);
// dwNumEntries = the number of rows, then the rows in the order given.
std::vector<std::byte> BuildIfTable(std::span<const IfRow> rows);
std::vector<std::byte> BuildIfTable(std::span<const IfRowValues> rows);

// ---------------------------------------------------------------- Linux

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
};

// A decimal counter file cut to its low 32 bits, as dwInOctets/dwOutOctets
// wrap; 0 when the text is no number.
std::uint32_t LowCounter(std::string_view text);

// The row of one device: dwIndex = ifindex, dwDescr = the name, octets = the
// low 32 bits of rx_bytes/tx_bytes. nullopt when the ifindex is no positive
// 32-bit number (such a device cannot be asked for again by index).
std::optional<IfRowValues> LinuxIfRowValues(const LinuxNetEntry& entry);

// The whole table, rows in ascending ifindex as a sorted GetIfTable gives
// them; devices without a usable ifindex are left out.
std::vector<std::byte> BuildLinuxIfTable(std::span<const LinuxNetEntry> listing);

}  // namespace hemu
