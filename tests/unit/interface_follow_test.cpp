// The monitored interface over a long run: 64-bit counters and their resets,
// the interface remembered by name, an interface that goes away and comes
// back elsewhere in the table, the chooser read afresh, and the first run's
// choice.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/extended_keys.h"
#include "settings/settings_store.h"
#include "settings/values.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

// The first value that a 32-bit counter cannot hold, where such a counter is back at 0.
constexpr std::uint64_t k2To32 = std::uint64_t{1} << 32;

using platform::IfKind;
using fake::FakeInterface;

constexpr bool kDown = false;

FakeInterface Row(std::uint32_t index, IfKind kind, std::string name, bool up = true) {
    FakeInterface v;
    v.index = index;
    v.kind = kind;
    v.name = std::move(name);
    v.up = up;
    return v;
}

class InterfaceFollowTest : public AppTest {
protected:
    void SetUp() override {
        fake.interfaces.rows = {Row(1, IfKind::Loopback, "lo"), Row(2, IfKind::Ethernet, "eth0"),
                                Row(3, IfKind::Ethernet, "usb0")};
    }

    FakeInterface* Named(const std::string& name) {
        for (auto& r : fake.interfaces.rows)
            if (r.name == name) return &r;
        return nullptr;
    }
    // One sampling tick a second later, with a CPU reading for it to take.
    void Tick() {
        cpuMs_ += 1000;
        fake.cpu.answers.push_back(platform::CpuTimes{{cpuMs_ * 5000}, kEpoch + cpuMs_ * 10000});
        fake.toolkit.Advance(1000);
    }
    std::string Receive() { return StripElement("receiveText").text; }
    std::string Send() { return StripElement("sendText").text; }
    std::int16_t Monitored() { return CurrentSettings().interfacePosition; }
    int TableReads() const { return fake.interfaces.listings; }
    static constexpr std::int64_t kEpoch = 864'000'000'000;  // the CPU clock a day after boot
    std::int64_t cpuMs_ = 0;
    // Monitors usb0 from a settings file that names it.
    void StartOnUsb() {
        ASSERT_TRUE(StartApp("[Check]\r\nInterFace= 2\r\nInterFaceName=usb0\r\n"));
        ASSERT_EQ(Monitored(), 2);
        Tick();  // the baseline
    }
};

// ---- 64-bit counters ----------------------------------------------------------

TEST_F(InterfaceFollowTest, WideCountersGiveTheTrueChangeAcross2To32) {
    Named("usb0")->inOctets = k2To32 - 100;
    Named("usb0")->outOctets = 3 * k2To32 + 7;
    StartOnUsb();
    Named("usb0")->inOctets += 2'000'000;          // passes 2^32
    Named("usb0")->outOctets += 5 * k2To32;        // more than 2^32 in one second
    Tick();
    EXPECT_EQ(Receive(), "2000");
    EXPECT_FLOAT_EQ(app->Sampling().sendRate, static_cast<float>(5 * k2To32) / 1000.0f);
    EXPECT_EQ(Send(), "21G") << "21,474,836 kB/s";
    EXPECT_FALSE(app->Sampling().baseline.wrapsAt32Bits);
}

TEST_F(InterfaceFollowTest, ACounterThatWentBackShowsNothingThenStartsAfresh) {
    Named("usb0")->inOctets = 9'000'000'000;
    Named("usb0")->outOctets = 70'000;
    StartOnUsb();
    // The driver reset its counters: 9 GB back to 4 MB, a sure false spike
    // of some 18,000 GB/s if taken modulo 2^64.
    Named("usb0")->inOctets = 4'000'000;
    // This counter rose by 5,000 bytes in the same second, which alone would show as 5.00.
    Named("usb0")->outOctets = 75'000;
    Tick();
    EXPECT_EQ(Receive(), "0.00");
    EXPECT_EQ(Send(), "0.00") << "the other direction starts afresh too";
    EXPECT_EQ(StripElement("receiveBar").width, 0);
    // The lower value is taken over as the new baseline at once, so just one second is lost: the
    // next tick shows the 3,000 bytes received since then as 3.00.
    EXPECT_EQ(app->Sampling().baseline.inOctets, 4'000'000u);
    Named("usb0")->inOctets += 3'000;
    Named("usb0")->outOctets += 1'000;
    Tick();
    EXPECT_EQ(Receive(), "3.00");
    EXPECT_EQ(Send(), "1.00");
}

TEST_F(InterfaceFollowTest, WithOnlyThe32BitRowAWrapIsAChangeNotAReset) {
    fake.interfaces.wrapsAt32Bits = true;
    Named("usb0")->inOctets = 0xFFFFF000u;
    StartOnUsb();
    Named("usb0")->inOctets = 0x1000u;  // the row's 32 bits wrapped
    Tick();
    EXPECT_EQ(Receive(), "8.19");
    EXPECT_TRUE(app->Sampling().baseline.wrapsAt32Bits);
}

// ---- remembered by name -----------------------------------------------------------

TEST_F(InterfaceFollowTest, AStoredNameThatIsPresentWinsOverThePosition) {
    const struct {
        const char* ini;
        std::int16_t position;
        const char* why;
    } cases[] = {
        {"[Check]\r\nInterFace= 1\r\nInterFaceName=usb0\r\n", 2, "the name, though the position names eth0"},
        {"[Check]\r\nInterFace= 2\r\nInterFaceName=wlan9\r\n", 2, "a name that is absent: the position"},
        {"[Check]\r\nInterFace= 7\r\nInterFaceName=wlan9\r\n", 1, "neither: the first Ethernet row"},
        {"[Check]\r\nInterFace= 0\r\n", 0, "a file from before the name: the position"},
        {"[Check]\r\nInterFace= 0\r\nInterFaceName=\r\n", 0, "an empty name: the position"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        AppOnFake run;
        run.fake.interfaces.rows = fake.interfaces.rows;
        ASSERT_TRUE(run.StartApp(c.ini));
        EXPECT_EQ(run.CurrentSettings().interfacePosition, c.position);
        // Start-up stores the choice, and now the name of what it chose.
        EXPECT_TRUE(run.IniHasLine("InterFace= " + std::to_string(c.position)));
        const char* names[] = {"lo", "eth0", "usb0"};
        EXPECT_TRUE(run.IniHasLine(std::string("InterFaceName=") + names[c.position]));
        EXPECT_EQ(run.OpenChooser().selected, c.position) << "and the chooser opens on it";
    }
}

TEST_F(InterfaceFollowTest, ChoosingALineStoresItsNameBesideThePosition) {
    ASSERT_TRUE(StartApp());
    auto& chooser = app->Chooser();
    // Setting the index only moves the selection in the fake control; the two calls that follow
    // play the events a user would cause by changing the line and pressing OK.
    platform::FindControl(chooser.Desc(), "interfaceList")->listIndex = 2;
    chooser.OnChange("interfaceList");
    chooser.OnClick("okButton");
    EXPECT_TRUE(IniHasLine("InterFace= 2"));
    EXPECT_TRUE(IniHasLine("InterFaceName=usb0"));
    EXPECT_EQ(CurrentSettings().interfaceName, "usb0");
}

TEST(InterfaceNameKey, ReadsBackAsStored) {
    // Reading strips outer blanks and one pair of enclosing quotes, so a name that has either is
    // stored inside another pair. The name ending in a single quote has no pair to lose and is
    // stored as it is. A name with a line break cannot be held by one line and is stored as empty.
    // The blank and 252 letters make 253 bytes, with quotes 255, one more than the 254 that can be
    // read back, so that name is stored as empty too.
    const struct {
        std::string name;
        std::string line;
        std::string readBack;
    } cases[] = {
        {"eth0", "InterFaceName=eth0", "eth0"},
        {"Intel(R) Ethernet Connection I219-V #2", "InterFaceName=Intel(R) Ethernet Connection I219-V #2",
         "Intel(R) Ethernet Connection I219-V #2"},
        {" padded ", "InterFaceName=\" padded \"", " padded "},
        {"\"quoted\"", "InterFaceName=\"\"quoted\"\"", "\"quoted\""},
        {"tail\"", "InterFaceName=tail\"", "tail\""},
        {"two\r\nlines", "InterFaceName=", ""},
        {"", "InterFaceName=", ""},
        // The reader's longest value, whole; one byte more (here by the
        // quotes) would come back cut.
        {std::string(254, 'n'), std::string("InterFaceName=").append(254, 'n'), std::string(254, 'n')},
        {std::string(" ").append(252, 'n'), "InterFaceName=", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakePlatform fake;
        Ini ini(fake.files);
        // An old value has to be there first: where the name cannot be stored, the line must be
        // emptied, or the file would pair the new position with another interface's name.
        ini.WriteSetting("Check", "InterFaceName", "stale");
        // The name is stored by the save of "InterFace", beside it.
        Settings settings;
        settings.interfacePosition = 3;
        settings.interfaceName = c.name;
        // Saves a single key, which shows that the name goes along with the position without being
        // asked for.
        ASSERT_TRUE(SaveSettings(ini, settings, std::span<const SettingKey>(&keys::Interface, 1)).ok);
        // The line end is part of the search, so an expected empty value does not match a line
        // with text behind the equals sign.
        EXPECT_NE(fake.files.files[fake.IniPath()].find(c.line + "\r\n"), std::string::npos);
        EXPECT_EQ(ReadInterfaceName(ini), c.readBack);
        EXPECT_EQ(ini.ReadSetting("Check", "InterFace"), "3");
    }
}

// ---- gone and back --------------------------------------------------------------

TEST_F(InterfaceFollowTest, ReturningUnderItsNameWithAnotherIndexElsewhereInTheTable) {
    StartOnUsb();
    Named("usb0")->inOctets += 1'000;
    Tick();
    ASSERT_EQ(Receive(), "1.00");

    // Unplugged.
    fake.interfaces.rows.pop_back();
    Tick();
    EXPECT_EQ(Receive(), "0.00");
    EXPECT_TRUE(app->InterfaceMissing());
    EXPECT_TRUE(fake.interfaces.watching);
    // The next tick looks once: it is not there, so nothing is monitored.
    const auto reads = TableReads();
    Tick();
    EXPECT_EQ(TableReads(), reads + 1) << "one look";
    EXPECT_EQ(Monitored(), -1);
    EXPECT_EQ(CurrentSettings().interfaceName, "usb0") << "still looked for";

    // Plugged in again: a new index, and a new row ahead of it.
    FakeInterface back = Row(9, IfKind::Ethernet, "usb0");
    back.inOctets = 50'000'000;
    fake.interfaces.rows.push_back(Row(4, IfKind::Tunnel, "tun0"));
    fake.interfaces.rows.push_back(back);
    fake.interfaces.newsQueue = {platform::IfTableNews::Changed};
    Tick();
    EXPECT_EQ(Monitored(), 3) << "usb0, behind tun0 now";
    EXPECT_FALSE(app->InterfaceMissing());
    EXPECT_FALSE(fake.interfaces.watching);
    EXPECT_EQ(Receive(), "0.00") << "its first reading is only a baseline";
    Named("usb0")->inOctets += 7'000;
    Tick();
    EXPECT_EQ(Receive(), "7.00");
    const auto chooser = OpenChooser();
    EXPECT_EQ(chooser.lines, (std::vector<std::string>{"lo", "eth0", "tun0", "usb0"}));
    EXPECT_EQ(chooser.selected, 3);
}

TEST_F(InterfaceFollowTest, WithoutNewsTheTableIsReadOnABackOffNeverEveryTick) {
    StartOnUsb();
    fake.interfaces.rows.pop_back();
    Tick();  // lost
    std::vector<int> looks;
    for (int second = 1; second <= 16; ++second) {
        // Compares the count before and after each second, so a second is noted once although a
        // look takes two calls.
        const auto before = TableReads();
        Tick();
        if (TableReads() != before) looks.push_back(second);
    }
    // Once at once, then after 1, 2 and every 4 seconds.
    EXPECT_EQ(looks, (std::vector<int>{1, 2, 4, 8, 12, 16}));
    EXPECT_EQ(Receive(), "0.00");
}

TEST_F(InterfaceFollowTest, WithoutNewsASourceThatKnowsNamesSparesTheTableUntilTheNameIsBack) {
    fake.interfaces.answersByName = true;
    StartOnUsb();
    const FakeInterface usb = fake.interfaces.rows.back();
    fake.interfaces.rows.pop_back();
    Tick();  // lost
    Tick();  // the first look reads the table
    const auto reads = TableReads();
    for (int second = 0; second < 16; ++second) Tick();
    EXPECT_EQ(TableReads(), reads) << "the name was asked after on the back-off, the table never read";
    EXPECT_EQ(fake.interfaces.nameQuestions, (std::vector<std::string>(fake.interfaces.nameQuestions.size(), "usb0")));
    EXPECT_GE(fake.interfaces.nameQuestions.size(), 4u);
    fake.interfaces.rows.push_back(usb);
    for (int second = 0; second < 4 && app->InterfaceMissing(); ++second) Tick();
    EXPECT_FALSE(app->InterfaceMissing()) << "back under its name within one back-off step";
    EXPECT_GT(TableReads(), reads);
}

TEST_F(InterfaceFollowTest, WithNewsOnlyAChangeReadsTheTable) {
    fake.interfaces.news = platform::IfTableNews::Quiet;
    StartOnUsb();
    fake.interfaces.rows.pop_back();
    Tick();  // lost
    Tick();  // the one look
    const auto reads = TableReads();
    const auto entries = fake.interfaces.counterCalls.size();
    for (int i = 0; i < 30; ++i) Tick();
    EXPECT_EQ(TableReads(), reads) << "no news, no reading";
    EXPECT_EQ(fake.interfaces.counterCalls.size(), entries) << "and no counters to ask for";
    fake.interfaces.newsQueue = {platform::IfTableNews::Changed};
    Tick();
    EXPECT_EQ(TableReads(), reads + 1);
    EXPECT_TRUE(app->InterfaceMissing()) << "a change, but not usb0 coming back";
}

TEST_F(InterfaceFollowTest, ChoosingAnotherLineWhileMissingStopsTheLookOut) {
    StartOnUsb();
    fake.interfaces.rows.pop_back();
    Tick();
    Tick();
    // A choice made by hand ends the search and replaces the remembered name, so usb0 coming back
    // later would not take the place of eth0.
    app->SelectInterface(1);
    EXPECT_FALSE(app->InterfaceMissing());
    EXPECT_FALSE(fake.interfaces.watching);
    EXPECT_EQ(CurrentSettings().interfaceName, "eth0");
    // Takes the baseline for eth0; the change made after it is the first that can show.
    Tick();
    Named("eth0")->inOctets += 2'000;
    Tick();
    EXPECT_EQ(Receive(), "2.00");
}

TEST_F(InterfaceFollowTest, MissingAtStartUpItIsLookedForByItsStoredName) {
    fake.interfaces.rows = {Row(1, IfKind::Loopback, "lo")};
    ASSERT_TRUE(StartApp("[Check]\r\nInterFace= 7\r\nInterFaceName=usb0\r\n"));
    EXPECT_EQ(Monitored(), -1);
    EXPECT_TRUE(IniHasLine("InterFaceName=usb0"));
    Tick();
    EXPECT_TRUE(app->InterfaceMissing());
    fake.interfaces.rows.push_back(Row(5, IfKind::Ethernet, "usb0"));
    Tick();
    EXPECT_EQ(Monitored(), 1);
}

// ---- the chooser -------------------------------------------------------------------

TEST_F(InterfaceFollowTest, TheChooserIsReadAfreshOnEachOpeningAndKeepsTheChoice) {
    StartOnUsb();
    const auto reads = TableReads();
    fake.interfaces.rows.insert(fake.interfaces.rows.begin() + 1, Row(7, IfKind::Wireless, "wlan0", kDown));
    const auto chooser = OpenChooser();
    EXPECT_EQ(TableReads(), reads + 1);
    EXPECT_EQ(chooser.lines, (std::vector<std::string>{"lo", "wlan0 (down)", "eth0", "usb0"}));
    EXPECT_EQ(chooser.selected, 3) << "usb0 moved down a line";
    EXPECT_EQ(Monitored(), 3);
    // The reading carries on: the same interface, only its line moved.
    Named("usb0")->inOctets += 4'000;
    Tick();
    EXPECT_EQ(Receive(), "4.00");
}

TEST_F(InterfaceFollowTest, ByIndexAmongRowsOfTheSameName) {
    fake.interfaces.rows = {Row(1, IfKind::Loopback, "lo"), Row(4, IfKind::Ethernet, "twin"),
                            Row(6, IfKind::Ethernet, "twin")};
    ASSERT_TRUE(StartApp());
    app->SelectInterface(2);
    fake.interfaces.rows.erase(fake.interfaces.rows.begin());
    app->ReloadInterfaceList();
    EXPECT_EQ(Monitored(), 1) << "index 6, not the first twin";
}

TEST_F(InterfaceFollowTest, DownInterfacesAreMarkedInTheList) {
    fake.interfaces.rows = {Row(1, IfKind::Loopback, "lo"), Row(2, IfKind::Ethernet, "ifb0", kDown),
                            Row(3, IfKind::Ethernet, "eth0"),
                            Row(4, IfKind::Wireless, "wlan0", kDown)};
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(OpenChooser().lines, (std::vector<std::string>{"lo", "ifb0 (down)", "eth0", "wlan0 (down)"}));
    EXPECT_TRUE(IniHasLine("InterFaceName=eth0")) << "the name without the mark";
}

// ---- the first run ------------------------------------------------------------

TEST(FirstRunInterface, TheInterfaceThatCarriesTraffic) {
    const std::vector<FakeInterface> machine = {
        Row(1, IfKind::Loopback, "lo"), Row(2, IfKind::Ethernet, "ifb0", kDown),
        Row(3, IfKind::Ethernet, "ifb1", kDown), Row(4, IfKind::Ethernet, "eth0"),
        Row(5, IfKind::Wireless, "wlan0")};
    const struct {
        std::vector<FakeInterface> rows;
        std::optional<std::uint32_t> defaultRoute;
        std::int16_t position;
        const char* why;
    } cases[] = {
        {machine, 4, 3, "the default route goes through eth0"},
        {machine, 5, 4, "through wlan0"},
        {machine, std::nullopt, 3, "no default route: the first up row that is not the loopback"},
        {machine, 99, 3, "a default route through no row of the table"},
        {{Row(1, IfKind::Loopback, "lo"), Row(2, IfKind::Ethernet, "ifb0", kDown),
          Row(3, IfKind::Wireless, "wlan0", kDown)},
         std::nullopt, 1, "nothing up but the loopback: the first Ethernet row"},
        {{Row(1, IfKind::Loopback, "lo"), Row(3, IfKind::Wireless, "wlan0", kDown)}, std::nullopt, 0,
         "nor any Ethernet row: the first row"},
        {{Row(1, IfKind::Loopback, "lo")}, 1, 0, "the loopback itself carries the default route"},
        {{}, 4, -1, "no interface at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        AppOnFake run;
        run.fake.interfaces.rows = c.rows;
        run.fake.interfaces.defaultRouteIndex = c.defaultRoute;
        ASSERT_TRUE(run.StartApp());
        EXPECT_EQ(run.CurrentSettings().interfacePosition, c.position);
        EXPECT_TRUE(run.IniHasLine(c.position < 0 ? "InterFace=-1" : "InterFace= " + std::to_string(c.position)));
        EXPECT_EQ(run.OpenChooser().selected, c.position);
    }
}

// A file whose stored position names no line of this machine takes the
// first run's choice, not the list's preselection (here a down row); a
// usable choice is kept, and a file without a position keeps the
// preselection, as ever: neither asks for the default route.
TEST(FirstRunInterface, AStoredChoiceThatNamesNoLineTakesTheFirstRunChoice) {
    const struct {
        const char* check;
        std::int16_t position;
        bool asksForTheRoute;
    } cases[] = {
        {"InterFace= 9\r\n", 2, true},
        {"InterFace= 3\r\n", 2, true},
        {"InterFace=-1\r\n", 2, true},
        {"InterFace=abc\r\n", 1, false},
        {"bps= 1\r\n", 1, false},
        {"InterFace= 9\r\nInterFaceName=gone0\r\n", 2, true},
        {"InterFace= 0\r\n", 0, false},
        {"InterFace= 1\r\n", 1, false},
        {"InterFace= 9\r\nInterFaceName=ifb0\r\n", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check);
        AppOnFake run;
        run.fake.interfaces.rows = {Row(1, IfKind::Loopback, "lo"), Row(2, IfKind::Ethernet, "ifb0", kDown),
                                    Row(3, IfKind::Ethernet, "eth0")};
        run.fake.interfaces.defaultRouteIndex = 3;
        ASSERT_TRUE(run.StartApp(std::string("[Check]\r\n") + c.check));
        EXPECT_EQ(run.CurrentSettings().interfacePosition, c.position);
        EXPECT_TRUE(run.IniHasLine("InterFace= " + std::to_string(c.position)));
        EXPECT_EQ(run.fake.interfaces.routeQuestions, c.asksForTheRoute ? 1 : 0);
    }
}

}  // namespace
}  // namespace hemu
