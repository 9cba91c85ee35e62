#ifndef _WIN32
// What the files of /sys/class/net and /proc/net say, on fixture texts: the
// kind, the counters, whether a device is up, the listing as interfaces, and
// the default route's device.
#include "platform/linux/linux_if_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hemu::posix {
namespace {

using platform::IfInfo;
using platform::IfKind;

TEST(LinuxIfKind, MapsKernelLinkTypesToKinds) {
    using enum IfKind;
    const struct {
        int arphrd;
        bool wireless;
        IfKind kind;
    } cases[] = {
        {1, false, Ethernet},  {1, true, Wireless},     {801, false, Wireless}, {803, false, Wireless},
        {772, false, Loopback}, {512, false, Ppp},      {768, false, Tunnel},   {769, false, Tunnel},
        {776, false, Tunnel},  {778, false, Tunnel},    {823, false, Tunnel},   {65534, false, Tunnel},
        {32, false, Other},    {774, false, Other},     {0, false, Other},      {-1, false, Other},
        {65535, false, Other}, {772, true, Loopback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.arphrd << (c.wireless ? " wireless" : ""));
        EXPECT_EQ(LinuxIfKind(c.arphrd, c.wireless), c.kind);
    }
}

TEST(ParseCounter, KeepsAll64BitsAndRefusesWhatIsNoNumber) {
    const struct {
        const char* text;
        std::optional<std::uint64_t> value;
    } cases[] = {
        {"12345\n", 12345},
        {"5000000000\n", 5'000'000'000u},
        {"18446744073709551615\n", 18446744073709551615u},
        {" 7 \n", 7},
        {"18446744073709551616\n", std::nullopt},  // past 64 bits
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"12x\n", std::nullopt},
        {"-1\n", std::nullopt},
        {"0x10\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseCounter(c.text), c.value);
    }
}

TEST(LinuxIfIsUp, UpDownAndNoCarrier) {
    const struct {
        const char* operstate;
        const char* flags;
        bool up;
    } cases[] = {
        {"up\n", "0x1003\n", true},
        {"unknown\n", "0x9\n", true},          // the loopback
        {"down\n", "0x82\n", false},           // ifb, never set up
        {"down\n", "0x1003\n", false},         // up, no cable
        {"lowerlayerdown\n", "0x1003\n", false},
        {"dormant\n", "0x1003\n", false},
        {"notpresent\n", "0x1003\n", false},
        {"testing\n", "0x1003\n", true},
        {"up\n", "0x1002\n", false},           // IFF_UP clear wins
        {"", "", true},                        // unreadable: not claimed down
        {"down\n", "junk", false},
        {"up\n", "junk", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operstate) + "/" + c.flags);
        EXPECT_EQ(LinuxIfIsUp(c.operstate, c.flags), c.up);
    }
}

TEST(DefaultRouteDevice, TheUsableDefaultWithTheLowestMetric) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    auto route = [](const char* iface, const char* dest, const char* flags, int metric, const char* mask) {
        return std::string(iface) + "\t" + dest + "\t010200C0\t" + flags + "\t0\t0\t" + std::to_string(metric) +
               "\t" + mask + "\t0\t0\t0\n";
    };
    const std::string v6Lo =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
    const std::string v6Wlan =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fe800000000000000000000000000001 00000400 00000001 00000000 00450003    wlan0\n";
    const struct {
        std::string v4, v6;
        std::optional<std::string> device;
        const char* why;
    } cases[] = {
        {header + route("eth0", "00000000", "0003", 0, "00000000") + route("eth0", "000200C0", "0001", 0, "00FFFFFF"),
         "", "eth0", "this machine"},
        {header + route("wlan0", "00000000", "0003", 600, "00000000") + route("eth0", "00000000", "0003", 100, "00000000"),
         "", "eth0", "the lower metric"},
        {header + route("eth0", "00000000", "0203", 0, "00000000") + route("tun0", "00000000", "0003", 50, "00000000"),
         "", "tun0", "a rejecting route is passed over"},
        {header + route("eth0", "00000000", "0002", 0, "00000000"), "", std::nullopt, "a route that is not up"},
        {header + route("eth0", "000200C0", "0001", 0, "00FFFFFF"), v6Lo + v6Wlan, "wlan0",
         "no IPv4 default: the IPv6 one, not the loopback's unreachable route"},
        {header, v6Lo, std::nullopt, "none at all"},
        {"", "", std::nullopt, "unreadable files"},
        {"garbage\n\t\t\n", "1 2 3\n", std::nullopt, "garbage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DefaultRouteDevice(c.v4, c.v6), c.device);
    }
}

TEST(LinuxInterfaces, OrderedByIfindexWithKindsNamesAndState) {
    const std::vector<LinuxNetEntry> listing{
        {"tun0", "10\n", "65534\n", false, "unknown\n", "0x1091\n"},
        {"eth0", "3\n", "1\n", false, "up\n", "0x1003\n"},
        {"lo", "1\n", "772\n", false, "unknown\n", "0x9\n"},
        {"gone", "\n", "1\n", false},       // vanished while being read
        {"zero", "0\n", "1\n", false},      // no index to ask for again
        {"odd", "2\n", "junk\n", false},    // a type that cannot be read
        {"wlan0", "4\n", "1\n", true, "down\n", "0x1003\n"},
    };
    // Numeric order: "10" sorts after "3".
    EXPECT_EQ(LinuxInterfaces(listing), (std::vector<IfInfo>{{1, "lo", IfKind::Loopback, true},
                                                             {2, "odd", IfKind::Other, true},
                                                             {3, "eth0", IfKind::Ethernet, true},
                                                             {4, "wlan0", IfKind::Wireless, false},
                                                             {10, "tun0", IfKind::Tunnel, true}}));
}

}  // namespace
}  // namespace hemu::posix
#endif
