#ifndef _WIN32
// How /sys/class/net entries become interface table rows: the Linux half of
// the row builder, fed fixture texts, and its table read back through the
// chooser's loader as the program reads it.
#include "platform/linux/linux_if_rows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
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
    std::vector<std::string> lines{"stale line"};
    std::int16_t listIndex = 0;
    std::vector<std::string> calls;
};

std::vector<std::uint32_t> Indexes(const std::vector<IfRow>& rows) {
    std::vector<std::uint32_t> out;
    for (const auto& r : rows) out.push_back(r.Index());
    return out;
}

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

TEST(BuildLinuxIfTable, OrdersRowsByIfindexAndFeedsTheChooser) {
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
    EXPECT_EQ(LoadInterfaceList(source, interfaces, list), 2);  // eth0, after lo and wlan0

    // Numeric order: "10" sorts after "3".
    EXPECT_EQ(Indexes(interfaces), (std::vector<std::uint32_t>{1, 2, 3, 10}));
    EXPECT_EQ(list.lines, (std::vector<std::string>{"lo", "wlan0", "eth0", "tun0"}));
    const std::uint32_t types[] = {24, 71, 6, 131};
    for (std::size_t k = 0; k < interfaces.size(); ++k) EXPECT_EQ(interfaces[k].Type(), types[k]);
    EXPECT_EQ(interfaces[0].DescrLen(), 2u);  // the name alone, no terminator
    EXPECT_EQ(interfaces[2].InOctets(), 705032704u);
    EXPECT_EQ(interfaces[2].OutOctets(), 1u);
    EXPECT_EQ(interfaces[3].InOctets(), 7u);
}

}  // namespace
}  // namespace hemu
#endif
