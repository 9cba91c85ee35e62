#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "history/byte_count.h"
#include "tray/tray_tooltip.h"

namespace hemu {
namespace {

TrayReadings Readings(std::string name, bool kilobytes = true) {
    return {"12", "40", "1.20", "30.0", kilobytes, std::move(name)};
}

// A day's traffic that reads "sent 12.3 MB, received 1.05 GB".
TodayTrafficLine Today() {
    TodayTrafficLine line;
    line.Update(20'000, 12'345'678, 1'050'000'000, '.');
    return line;
}

TEST(TrayTooltip, Texts) {
    const std::string dash = "\xE2\x80\x94";
    const std::string head = "Hemu " + dash + " CPU 12 %, memory 40 %";
    struct Case {
        const char* what;
        TrayReadings readings;
        std::string expected;
        TodayTrafficLine today = {};
    };
    const std::string longName(200, 'x');
    const Case cases[] = {
        {"kilobytes", Readings("eth0"), head + ", send 1.20 KB/s, receive 30.0 KB/s (eth0)"},
        {"kilobits", Readings("eth0", false), head + ", send 1.20 Kbps, receive 30.0 Kbps (eth0)"},
        {"no interface", Readings(""), head},
        {"today's traffic on a line of its own", Readings("eth0"),
         head + ", send 1.20 KB/s, receive 30.0 KB/s (eth0)\nToday: sent 12.3 MB, received 1.05 GB", Today()},
        {"no traffic line without an interface", Readings(""), head, Today()},
        // The second line's 38 units come out of the name's room: 23 left,
        // 11 each side of the ellipsis.
        {"a long name makes room for today's line",
         Readings("Intel(R) Ethernet Connection (7) I219-V #2 - Virtual Switch Extension Filter"),
         head + ", send 1.20 KB/s, receive 30.0 KB/s (Intel(R) Et\xE2\x80\xA6sion Filter)\nToday: sent 12.3 MB, received 1.05 GB",
         Today()},
        // 63 units of readings and 3 of " (" and ")" leave 61 for the name.
        {"a long name keeps both ends",
         Readings("Intel(R) Ethernet Connection (7) I219-V #2 - Virtual Switch Extension Filter"),
         head + ", send 1.20 KB/s, receive 30.0 KB/s (Intel(R) Ethernet Connection (\xE2\x80\xA6irtual Switch Extension Filter)"},
    };
    for (const auto& c : cases) {
        const std::string text = TrayTooltipText(c.readings, c.today);
        EXPECT_EQ(text, c.expected) << c.what;
        EXPECT_LE(Utf16Units(text), kTrayTooltipUnits) << c.what;
    }
}

TEST(TrayTooltip, NeverOverTheLimitNorHalfACharacter) {
    // Names in one-, two-, three- and four-byte characters (the last are
    // surrogate pairs in UTF-16), of every length up to well past the limit.
    const std::string letters[] = {"e", "\xC3\xA9", "\xE6\x8E\xA5", "\xF0\x9F\x93\xB6"};
    for (const std::string& letter : letters) {
        std::string name;
        for (int n = 1; n <= 140; ++n) {
            name += letter;
            const std::string withToday = TrayTooltipText(Readings(name), Today());
            ASSERT_LE(Utf16Units(withToday), kTrayTooltipUnits) << n;
            ASSERT_TRUE(withToday.ends_with("\nToday: sent 12.3 MB, received 1.05 GB")) << n;
            const std::string text = TrayTooltipText(Readings(name), {});
            ASSERT_LE(Utf16Units(text), kTrayTooltipUnits) << n;
            ASSERT_EQ(text.back(), ')') << n;
            const std::size_t open = text.rfind(" (");
            ASSERT_NE(open, std::string::npos);
            const std::string shown = text.substr(open + 2, text.size() - open - 3);
            if (shown != name) {
                const std::string ellipsis = "\xE2\x80\xA6";
                const std::size_t at = shown.find(ellipsis);
                ASSERT_NE(at, std::string::npos) << n;
                EXPECT_TRUE(name.starts_with(shown.substr(0, at))) << n;
                EXPECT_TRUE(name.ends_with(shown.substr(at + ellipsis.size()))) << n;
                // A surrogate pair may not fit the last unit.
                EXPECT_GE(Utf16Units(text), kTrayTooltipUnits - 1) << "a shortened name fills the room";
            }
        }
    }
}

// Kept from tick to tick, the line always reads as one built afresh, and is
// built again only when its text or the day changes: across the units'
// boundaries, counts growing by one byte or by many figures at once, and a
// count that falls back (another interface's, a new day's).
TEST(TrayTooltip, TodaysLineIsBuiltAgainOnlyWhenWhatItShowsChanges) {
    TodayTrafficLine line;
    EXPECT_EQ(line.Text(), "") << "nothing to show before the first counts";
    struct Tick {
        std::int32_t day;
        std::uint64_t sent, received;
        char mark = '.';
    };
    std::vector<Tick> ticks;
    for (const std::uint64_t start : {0ull, 990ull, 9'990ull, 99'900ull, 999'000ull, 99'999'000'000ull})
        for (const std::uint64_t step : {1ull, 7ull, 999ull, 12'345ull})
            for (std::uint64_t k = 0; k < 40; ++k) ticks.push_back({3, start + k * step, 2 * start + k * step * 3});
    ticks.push_back({3, 5, 5});
    ticks.push_back({4, 5, 5});
    ticks.push_back({4, 5, 5, ','});
    ticks.push_back({4, 1'234, 5, ','});
    ticks.push_back({4, UINT64_MAX - 1, UINT64_MAX});
    ticks.push_back({4, UINT64_MAX, UINT64_MAX});
    std::string before;
    std::int32_t dayBefore = -1;
    char markBefore = '.';
    for (const Tick& t : ticks) {
        const std::string fresh =
            "Today: sent " + ByteCountText(t.sent, t.mark) + ", received " + ByteCountText(t.received, t.mark);
        const bool expectRebuilt = fresh != before || t.day != dayBefore || t.mark != markBefore;
        const std::string at = std::to_string(t.sent) + " / " + std::to_string(t.received);
        ASSERT_EQ(line.Update(t.day, t.sent, t.received, t.mark), expectRebuilt) << at;
        ASSERT_EQ(line.Text(), fresh) << at;
        ASSERT_EQ(line.Units(), fresh.size()) << at;
        before = fresh;
        dayBefore = t.day;
        markBefore = t.mark;
    }
}

// Neither bytes nor characters: the dash is three bytes but one unit, the last sign one character
// but two units.
TEST(TrayTooltip, Utf16Units) {
    EXPECT_EQ(Utf16Units(""), 0u);
    EXPECT_EQ(Utf16Units("abc"), 3u);
    EXPECT_EQ(Utf16Units("\xE2\x80\x94"), 1u);
    EXPECT_EQ(Utf16Units("\xF0\x9F\x93\xB6"), 2u);
}

}  // namespace
}  // namespace hemu
