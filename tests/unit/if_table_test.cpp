// The program's rules over the listed interfaces: the chooser's
// preselection and lines, and how a remembered interface is found again.
#include "sources/if_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_if_source.h"

namespace hemu {
namespace {

using fake::FakeIfSource;
using fake::FakeInterface;

IfInfo Info(std::uint32_t index, IfKind kind, std::string name, bool up = true) {
    return {index, std::move(name), kind, up};
}

std::vector<std::uint32_t> Indexes(const std::vector<IfInfo>& interfaces) {
    std::vector<std::uint32_t> out;
    for (const auto& i : interfaces) out.push_back(i.index);
    return out;
}

class LoadInterfaceListTest : public ::testing::Test {
protected:
    std::int16_t Load() { return LoadInterfaceList(source, interfaces); }
    void Deliver(const std::vector<IfKind>& kinds) {
        source.rows.clear();
        for (std::size_t k = 0; k < kinds.size(); ++k)
            source.rows.push_back({static_cast<std::uint32_t>(k + 1), kinds[k], "if" + std::to_string(k + 1)});
    }
    FakeIfSource source;
    std::vector<IfInfo> interfaces;
};

TEST_F(LoadInterfaceListTest, PreselectsTheFirstEthernetRowAndListsEveryRow) {
    using enum IfKind;
    const struct {
        std::vector<IfKind> kinds;
        std::int16_t selected;
    } cases[] = {
        {{Loopback, Ethernet, Ethernet}, 1},  // loopback first: the first Ethernet row, not line 0
        {{Loopback, Wireless, Ppp}, -1},      // no Ethernet: listed, nothing selected
        {{Ethernet}, 0},
        {{Tunnel}, -1},
        {{Other, Wireless, Loopback, Ppp, Ethernet}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.kinds.size()) + " rows, selected " + std::to_string(c.selected));
        interfaces.clear();
        Deliver(c.kinds);
        EXPECT_EQ(Load(), c.selected);
        ASSERT_EQ(interfaces.size(), c.kinds.size());
        const auto lines = ChooserListLines(interfaces);
        ASSERT_EQ(lines.size(), c.kinds.size());
        for (std::size_t k = 0; k < c.kinds.size(); ++k) {
            EXPECT_EQ(interfaces[k].kind, c.kinds[k]);
            EXPECT_EQ(lines[k], "if" + std::to_string(k + 1));  // line k is interface k
        }
    }
}

// Every way of loading nothing keeps the interfaces of before, and the
// preselection is made among them.
TEST_F(LoadInterfaceListTest, WhenNothingLoadsThePreviousInterfacesStay) {
    const struct {
        const char* what;
        int failing;
        bool emptyList;
    } cases[] = {
        {"the listing fails", 1, false},
        {"the list is empty", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        source = FakeIfSource{};
        Deliver({IfKind::Loopback, IfKind::Wireless});
        if (c.emptyList) source.rows.clear();
        source.failingListings = c.failing;
        interfaces = {Info(5, IfKind::Loopback, "old lo"), Info(6, IfKind::Ethernet, "old eth")};
        EXPECT_EQ(Load(), 1);
        EXPECT_EQ(source.listings, 1);
        EXPECT_EQ(Indexes(interfaces), (std::vector<std::uint32_t>{5, 6}));
        EXPECT_EQ(ChooserListLines(interfaces), (std::vector<std::string>{"old lo", "old eth"}));
    }
}

TEST_F(LoadInterfaceListTest, NoInterfaceAtStartUpGivesNoLineAndNoSelection) {
    Deliver({});
    EXPECT_EQ(Load(), -1);
    EXPECT_TRUE(interfaces.empty());
    EXPECT_TRUE(ChooserListLines(interfaces).empty());
}

TEST_F(LoadInterfaceListTest, OnlyTheInterfacesAPositionCanNameAreKept) {
    source.rows.assign(platform::kMostInterfaces + 3, FakeInterface{1, IfKind::Tunnel, "tun"});
    source.rows.back().kind = IfKind::Ethernet;  // beyond every position
    EXPECT_EQ(Load(), -1);
    EXPECT_EQ(interfaces.size(), platform::kMostInterfaces);
}

TEST(ChooserListLine, MarksAnInterfaceThatIsDown) {
    EXPECT_EQ(ChooserListLine(Info(1, IfKind::Ethernet, "eth0")), "eth0");
    EXPECT_EQ(ChooserListLine(Info(1, IfKind::Ethernet, "eth0", false)), "eth0 (down)");
    EXPECT_EQ(ChooserListLine(Info(1, IfKind::Other, "", false)), " (down)");
}

TEST(FindInterfaceByName, TheFirstOfThatNameAndNoneForNoName) {
    const std::vector<IfInfo> interfaces{Info(1, IfKind::Loopback, "lo"), Info(4, IfKind::Ethernet, "twin"),
                                         Info(6, IfKind::Ethernet, "twin"), Info(7, IfKind::Other, "")};
    EXPECT_EQ(FindInterfaceByName(interfaces, "twin"), 1);
    EXPECT_EQ(FindInterfaceByName(interfaces, "lo"), 0);
    EXPECT_EQ(FindInterfaceByName(interfaces, "usb0"), -1);
    EXPECT_EQ(FindInterfaceByName(interfaces, ""), -1) << "a nameless interface is never what was remembered";
    EXPECT_EQ(FindInterfaceByName(interfaces, "twin (down)"), -1) << "names, not chooser lines";
}

TEST(FollowInterface, ByNameThenByIndexAmongThatName) {
    const std::vector<IfInfo> interfaces{Info(1, IfKind::Loopback, "lo"), Info(4, IfKind::Ethernet, "twin"),
                                         Info(6, IfKind::Ethernet, "twin"), Info(9, IfKind::Other, "")};
    const struct {
        const char* name;
        std::optional<std::uint32_t> index;
        std::int16_t position;
        const char* why;
    } cases[] = {
        {"twin", 6, 2, "the twin with the index of before"},
        {"twin", 4, 1, "the other twin"},
        {"twin", 99, 1, "made anew under its name: the first of that name"},
        {"twin", std::nullopt, 1, "nothing monitored before: the first of that name"},
        {"lo", 4, 0, "the name wins over an index that moved to another interface"},
        {"usb0", 4, -1, "gone"},
        {"", 9, 3, "no name: the index"},
        {"", 5, -1, "no name, and the index is gone"},
        {"", std::nullopt, -1, "neither"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FollowInterface(interfaces, c.name, c.index), c.position);
    }
}

}  // namespace
}  // namespace hemu
