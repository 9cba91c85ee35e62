#include <gtest/gtest.h>

#include <string>

#include "tray/tray_tooltip.h"

namespace hemu {
namespace {

TrayReadings Readings(std::string name, bool kilobytes = true) {
    return {"12", "40", "1.20", "30.0", kilobytes, std::move(name), {}, {}};
}

TrayReadings WithToday(TrayReadings readings) {
    readings.sentToday = "12.3 MB";
    readings.receivedToday = "1.05 GB";
    return readings;
}

TEST(TrayTooltip, Texts) {
    const std::string dash = "\xE2\x80\x94";
    const std::string head = "Hemu " + dash + " CPU 12 %, memory 40 %";
    struct Case {
        const char* what;
        TrayReadings readings;
        std::string expected;
    };
    const std::string longName(200, 'x');
    const Case cases[] = {
        {"kilobytes", Readings("eth0"), head + ", send 1.20 KB/s, receive 30.0 KB/s (eth0)"},
        {"kilobits", Readings("eth0", false), head + ", send 1.20 Kbps, receive 30.0 Kbps (eth0)"},
        {"no interface", Readings(""), head},
        {"today's traffic on a line of its own", WithToday(Readings("eth0")),
         head + ", send 1.20 KB/s, receive 30.0 KB/s (eth0)\nToday: sent 12.3 MB, received 1.05 GB"},
        {"no traffic line without an interface", WithToday(Readings("")), head},
        // The second line's 38 units come out of the name's room: 23 left,
        // 11 each side of the ellipsis.
        {"a long name makes room for today's line",
         WithToday(Readings("Intel(R) Ethernet Connection (7) I219-V #2 - Virtual Switch Extension Filter")),
         head + ", send 1.20 KB/s, receive 30.0 KB/s (Intel(R) Et\xE2\x80\xA6sion Filter)\nToday: sent 12.3 MB, received 1.05 GB"},
        // 63 units of readings and 3 of " (" and ")" leave 61 for the name.
        {"a long name keeps both ends",
         Readings("Intel(R) Ethernet Connection (7) I219-V #2 - Virtual Switch Extension Filter"),
         head + ", send 1.20 KB/s, receive 30.0 KB/s (Intel(R) Ethernet Connection (\xE2\x80\xA6irtual Switch Extension Filter)"},
    };
    for (const auto& c : cases) {
        const std::string text = TrayTooltipText(c.readings);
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
            const std::string withToday = TrayTooltipText(WithToday(Readings(name)));
            ASSERT_LE(Utf16Units(withToday), kTrayTooltipUnits) << n;
            ASSERT_TRUE(withToday.ends_with("\nToday: sent 12.3 MB, received 1.05 GB")) << n;
            const std::string text = TrayTooltipText(Readings(name));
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

TEST(TrayTooltip, Utf16Units) {
    EXPECT_EQ(Utf16Units(""), 0u);
    EXPECT_EQ(Utf16Units("abc"), 3u);
    EXPECT_EQ(Utf16Units("\xE2\x80\x94"), 1u);
    EXPECT_EQ(Utf16Units("\xF0\x9F\x93\xB6"), 2u);
}

}  // namespace
}  // namespace hemu
