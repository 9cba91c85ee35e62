/*
 * Tests the small text-to-value steps on their own first: link type, byte counters, status and
 * default route, where a table of input texts is run through one function. The final test then
 * joins them: a listing becomes a raw table, a fake source serves it, and the loader turns it into
 * rows and list lines. The texts are passed in as strings, so the results don't depend on the
 * machine's own network devices. Failures inside the case loops are traced to the input that
 * caused them.
 */
#ifndef _WIN32
// How /sys/class/net entries become interface table rows: the Linux half of
// the row builder, fed fixture texts, and its table read back through the
// chooser's loader as the program reads it.
#include "platform/linux/linux_if_rows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_if_source.h"
#include "sources/if_table.h"

namespace hemu {
namespace {

using fake::FakeIfSource;

// The chooser's drop-down list as data.
class FakeList : public ChooserList {
public:
    // Drops the selection together with the lines, so a position chosen for an earlier list can't
    // outlive it.
    void Clear() override {
        lines.clear();
        listIndex = -1;
        calls.push_back("clear");
    }
    void AddItem(const std::string& line) override {
        lines.push_back(line);
        calls.push_back("add " + line);
    }
    void SetListIndex(std::int16_t position) override {
        listIndex = position;
        calls.push_back("select " + std::to_string(position));
    }
    // Starts with a leftover line on purpose: a loader that added its items without clearing first
    // would fail the comparison of the whole list.
    std::vector<std::string> lines{"stale line"};
    std::int16_t listIndex = 0;
    std::vector<std::string> calls;
};

// Reduces rows to their interface indexes in the order given, so one comparison checks order,
// missing rows and surplus rows together.
std::vector<std::uint32_t> Indexes(const std::vector<IfRow>& rows) {
    std::vector<std::uint32_t> out;
    for (const auto& r : rows) out.push_back(r.Index());
    return out;
}

// The wireless flag matters for link type 1, which it turns from 6 into 71, but not for the
// loopback's 772, which stays 24 either way. Numbers without a mapping, among them 0, -1 and
// 65535, fall back to 1 instead of failing.
TEST(LinuxIfType, MapsKernelLinkTypesToIpHelperTypes) {
    const struct {
        int arphrd;
        bool wireless;
        std::uint32_t type;
    } cases[] = {
        {1, false, 6},     {1, true, 71},       {801, false, 71},  {803, false, 71},  {772, false, 24},
        {512, false, 23},  {768, false, 131},   {769, false, 131}, {776, false, 131}, {778, false, 131},
        {823, false, 131}, {65534, false, 131}, {32, false, 1},    {774, false, 1},   {0, false, 1},
        {-1, false, 1},    {65535, false, 1},   {772, true, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.arphrd << (c.wireless ? " wireless" : ""));
        EXPECT_EQ(LinuxIfType(c.arphrd, c.wireless), c.type);
    }
}

// The text is read as a 64-bit number first and cut to 32 bits afterwards, so 4294967296 (2^32)
// gives 0 and the largest 64-bit value gives 0xFFFFFFFF. Text that isn't wholly a number also
// gives 0: "12x" doesn't count as 12. A caller therefore can't tell a bad text from a true zero
// here.
TEST(LowCounter, KeepsTheLow32BitsOfA64BitCounter) {
    const struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"12345\n", 12345},
        {"4294967295\n", 0xFFFFFFFFu},
        {"4294967296\n", 0},
        {"5000000000\n", 705032704u},  // 5e9 - 2^32
        {"18446744073709551615\n", 0xFFFFFFFFu},
        {"18446744073709551616\n", 0},  // past 64 bits: no number
        {"", 0},
        {"\n", 0},
        {"12x\n", 0},
        {"-5\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LowCounter(c.text), c.value);
    }
}

// Unlike the 32-bit form, a text that is no number or passes 64 bits gives an empty result, so it
// stays distinct from a counter that stands at 0.
TEST(WideCounter, KeepsAll64Bits) {
    EXPECT_EQ(WideCounter("5000000000\n"), 5'000'000'000u);
    EXPECT_EQ(WideCounter("18446744073709551615\n"), 18446744073709551615u);
    EXPECT_EQ(WideCounter("18446744073709551616\n"), std::nullopt);
    EXPECT_EQ(WideCounter(""), std::nullopt);
    EXPECT_EQ(WideCounter("-1\n"), std::nullopt);
}

// Bit 0x1 of the flags decides the administrative state: 0x1003 has it, 0x1002 and 0x82 don't.
// Once that bit is clear the interface counts as non-operational whatever operstate says. With it
// set, operstate picks between operational and disconnected. Unreadable flags are taken as up, so
// "down" with junk flags still ends as disconnected.
TEST(LinuxIfStatus, UpDownAndNoCarrier) {
    const struct {
        const char* operstate;
        const char* flags;
        std::uint32_t oper, admin;
    } cases[] = {
        {"up\n", "0x1003\n", kIfOperOperational, kIfAdminUp},
        {"unknown\n", "0x9\n", kIfOperOperational, kIfAdminUp},  // the loopback
        {"down\n", "0x82\n", kIfOperNonOperational, kIfAdminDown},  // ifb, never set up
        {"down\n", "0x1003\n", kIfOperDisconnected, kIfAdminUp},   // up, no cable
        {"lowerlayerdown\n", "0x1003\n", kIfOperDisconnected, kIfAdminUp},
        {"dormant\n", "0x1003\n", kIfOperDisconnected, kIfAdminUp},
        {"notpresent\n", "0x1003\n", kIfOperDisconnected, kIfAdminUp},
        {"testing\n", "0x1003\n", kIfOperOperational, kIfAdminUp},
        {"up\n", "0x1002\n", kIfOperNonOperational, kIfAdminDown},  // IFF_UP clear wins
        {"", "", kIfOperOperational, kIfAdminUp},                    // unreadable: not claimed down
        {"down\n", "junk", kIfOperDisconnected, kIfAdminUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operstate) + "/" + c.flags);
        const auto status = LinuxIfStatusOf(c.operstate, c.flags);
        EXPECT_EQ(status.oper, c.oper);
        EXPECT_EQ(status.admin, c.admin);
    }
}

// IPv4 routes are looked at first, and the IPv6 table decides when they hold no usable default.
// Usable means that the up bit 0x0001 is set and the reject bit 0x0200 is not.
TEST(DefaultRouteDevice, TheUsableDefaultWithTheLowestMetric) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // Builds one line in the layout of the kernel's IPv4 route file. Destination and mask are
    // hexadecimal in little-endian byte order, so 00FFFFFF is a 24-bit mask, while the metric is
    // decimal.
    auto route = [](const char* iface, const char* dest, const char* flags, int metric, const char* mask) {
        return std::string(iface) + "\t" + dest + "\t010200C0\t" + flags + "\t0\t0\t" + std::to_string(metric) +
               "\t" + mask + "\t0\t0\t0\n";
    };
    // The flags 00200200 contain the reject bit 0x200 and lack the up bit, so this all-zero
    // destination must not be taken for a way out.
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

TEST(BuildLinuxIfTable, OrdersRowsByIfindexAndFeedsTheChooser) {
    // The entries stand out of index order, and one has an empty index text. That one has no place
    // in the table, which is why four rows come out of five entries.
    const std::vector<LinuxNetEntry> listing{
        {"tun0", "10\n", "65534\n", false, "7\n", "8\n"},
        {"eth0", "3\n", "1\n", false, "5000000000\n", "4294967297\n"},
        {"lo", "1\n", "772\n", false, "100\n", "100\n"},
        {"gone", "\n", "1\n", false, "1\n", "1\n"},  // vanished while being read
        {"wlan0", "2\n", "1\n", true, "0\n", "0\n"},
    };
    FakeIfSource source;
    source.rawTable = BuildLinuxIfTable(listing);
    std::vector<IfRow> interfaces;
    FakeList list;
    // The result is a zero-based position in the sorted rows, not an interface index: eth0 has
    // index 3 but stands at position 2.
    EXPECT_EQ(LoadInterfaceList(source, interfaces, list), 2);  // eth0, after lo and wlan0

    // Numeric order: "10" sorts after "3".
    EXPECT_EQ(Indexes(interfaces), (std::vector<std::uint32_t>{1, 2, 3, 10}));
    EXPECT_EQ(list.lines, (std::vector<std::string>{"lo", "wlan0", "eth0", "tun0"}));
    // Types in row order: link type 772 gives 24, type 1 with the wireless mark 71, plain type 1
    // gives 6, and 65534 gives 131.
    const std::uint32_t types[] = {24, 71, 6, 131};
    for (std::size_t k = 0; k < interfaces.size(); ++k) EXPECT_EQ(interfaces[k].Type(), types[k]);
    EXPECT_EQ(interfaces[0].DescrLen(), 2u);  // the name alone, no terminator
    EXPECT_EQ(interfaces[2].InOctets(), 705032704u);
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1.
    EXPECT_EQ(interfaces[2].OutOctets(), 1u);
    EXPECT_EQ(interfaces[3].InOctets(), 7u);
}

}  // namespace
}  // namespace hemu
#endif
