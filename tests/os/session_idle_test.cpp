#ifndef _WIN32
// The session's own blank time for parking on the Wayland desktop: KDE's
// screen-locker settings over the XDG folders, and the choice between
// HEMU_IDLE_SECONDS, that time and the default.
#include "platform/linux/session_idle.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using hemu::posix::ChooseIdleSeconds;
using hemu::posix::IsKdeSession;
using hemu::posix::KdeConfigFiles;
using hemu::posix::kDefaultIdleSeconds;
using hemu::posix::KdeLockSeconds;
using hemu::posix::SessionBlankSeconds;
using hemu::posix::SessionEnvironment;

TEST(SessionIdle, KdeLockerTimeOverItsCascade) {
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        std::optional<std::int32_t> seconds;
    };
    const Case cases[] = {
        {"minutes", {"[Daemon]\nTimeout=10\n"}, 600},
        {"written by KDE, with CRLF and blanks",
         {"[Greeter]\nTheme=x\r\n\r\n[Daemon]\r\nAutolock=true\r\n Timeout = 3 \r\n"},
         180},
        {"no file", {}, std::nullopt},
        {"no Timeout: the default is the locker's", {"[Daemon]\nLockOnResume=false\n"}, std::nullopt},
        {"never by itself", {"[Daemon]\nAutolock=false\nTimeout=10\n"}, std::nullopt},
        {"Autolock as a number", {"[Daemon]\nAutolock=0\nTimeout=10\n"}, std::nullopt},
        {"another group's Timeout", {"[Greeter]\nTimeout=7\n[Daemon][Sub]\nTimeout=8\n"}, std::nullopt},
        {"a translation is no value", {"[Daemon]\nTimeout[de]=9\n"}, std::nullopt},
        {"a comment", {"[Daemon]\n# Timeout=9\n"}, std::nullopt},
        {"not a number", {"[Daemon]\nTimeout=ten\n"}, std::nullopt},
        {"zero", {"[Daemon]\nTimeout=0\n"}, std::nullopt},
        {"more than a day", {"[Daemon]\nTimeout=1441\n"}, std::nullopt},
        {"a day", {"[Daemon]\nTimeout=1440\n"}, 86400},
        {"the user's file over the system's", {"[Daemon]\nTimeout=10\n", "[Daemon]\nTimeout=2\n"}, 120},
        {"the user's Autolock over the system's time",
         {"[Daemon]\nTimeout=10\n", "[Daemon]\nAutolock=false\n"},
         std::nullopt},
        {"the system's time kept where the user's file has none",
         {"[Daemon]\nTimeout=10\n", "[Daemon]\nAutolock=true\n"},
         600},
        {"a locked entry stays", {"[Daemon]\nTimeout[$i]=10\n", "[Daemon]\nTimeout=2\n"}, 600},
        {"a locked group stays", {"[Daemon][$i]\nTimeout=10\n", "[Daemon]\nTimeout=2\n"}, 600},
    };
    for (const auto& c : cases) EXPECT_EQ(KdeLockSeconds(c.texts), c.seconds) << c.what;
}

TEST(SessionIdle, KdeIsNamedAmongTheCurrentDesktops) {
    EXPECT_TRUE(IsKdeSession("KDE"));
    EXPECT_TRUE(IsKdeSession("ubuntu:KDE"));
    EXPECT_FALSE(IsKdeSession("sway"));
    EXPECT_FALSE(IsKdeSession("KDE-like"));
    EXPECT_FALSE(IsKdeSession(""));
}

TEST(SessionIdle, TheFilesKdeReadsLowestPriorityFirst) {
    EXPECT_EQ(KdeConfigFiles("kscreenlockerrc", {nullptr, "/home/u", nullptr, nullptr}),
              (std::vector<std::string>{"/etc/xdg/kscreenlockerrc", "/home/u/.config/kscreenlockerrc"}));
    EXPECT_EQ(KdeConfigFiles("kscreenlockerrc", {nullptr, "/home/u", "/cfg", "/first:/second"}),
              (std::vector<std::string>{"/second/kscreenlockerrc", "/first/kscreenlockerrc",
                                        "/cfg/kscreenlockerrc"}));
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    EXPECT_EQ(KdeConfigFiles("kscreenlockerrc", {nullptr, "/home/u", "cfg", ""}),
              (std::vector<std::string>{"/etc/xdg/kscreenlockerrc", "/home/u/.config/kscreenlockerrc"}));
}

TEST(SessionIdle, ReadFromTheFilesOnlyInAKdeSession) {
    char pattern[] = "/tmp/hemu-idle.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path root(pattern);
    std::filesystem::create_directories(root / "system");
    std::filesystem::create_directories(root / "user");
    std::ofstream(root / "system" / "kscreenlockerrc") << "[Daemon]\nTimeout=15\n";
    const std::string system = (root / "system").string(), user = (root / "user").string();
    EXPECT_EQ(SessionBlankSeconds({"KDE", "/nowhere", user.c_str(), system.c_str()}), 900);
    std::ofstream(root / "user" / "kscreenlockerrc") << "[Daemon]\nTimeout=4\n";
    EXPECT_EQ(SessionBlankSeconds({"KDE", "/nowhere", user.c_str(), system.c_str()}), 240);
    EXPECT_EQ(SessionBlankSeconds({"sway", "/nowhere", user.c_str(), system.c_str()}), std::nullopt);
    EXPECT_EQ(SessionBlankSeconds({nullptr, "/nowhere", user.c_str(), system.c_str()}), std::nullopt);
    std::filesystem::remove_all(root);
    EXPECT_EQ(SessionBlankSeconds({"KDE", "/nowhere", user.c_str(), system.c_str()}), std::nullopt);
}

TEST(SessionIdle, TheSettingOverTheSessionOverTheDefault) {
    EXPECT_EQ(kDefaultIdleSeconds, 300);
    struct Case {
        const char* setting;
        std::optional<std::int32_t> session;
        std::int32_t seconds;
    };
    const Case cases[] = {
        {nullptr, std::nullopt, 300}, {"", std::nullopt, 300},   {nullptr, 600, 600},       {"2", 600, 2},
        {"45", std::nullopt, 45},     {"0", 600, 600},           {"-5", std::nullopt, 300}, {"10s", 600, 600},
        {" 10", std::nullopt, 300},   {"99999999999", 600, 600},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseIdleSeconds(c.setting, c.session), c.seconds) << (c.setting ? c.setting : "(unset)");
}

}  // namespace
#endif
