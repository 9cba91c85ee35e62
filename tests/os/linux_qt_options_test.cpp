#ifndef _WIN32
// Qt's standard options on the program's command line: passed over with
// their values for QApplication to read, while the program's own and
// anything unknown are read as before.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "platform/linux/qt_options.h"

namespace hemu {
namespace {

TEST(LinuxQtOptions, StartTheStripAndLeaveOursToUs) {
    struct Case {
        std::vector<std::string_view> args;
        CommandAction action;
        std::string_view settingsFile = "";
    };
    const Case cases[] = {
        {{"-style", "Fusion"}, CommandAction::Run},
        {{"-style=Fusion"}, CommandAction::Run},
        {{"-platform", "xcb", "-reverse"}, CommandAction::Run},
        {{"-display", ":3", "--settings", "a.ini"}, CommandAction::Run, "a.ini"},
        {{"-stylesheet", "dark.qss", "-widgetcount"}, CommandAction::Run},
        {{"-platformtheme", "gtk3", "--version"}, CommandAction::Version},
        {{"-style"}, CommandAction::Misuse},
        {{"--style", "Fusion"}, CommandAction::Misuse},
        {{"-bogus"}, CommandAction::Misuse},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args, {.desktopChoice = true, .toolkitOptions = qt::QtStandardOption});
        EXPECT_EQ(line.action, c.action) << c.args.front();
        EXPECT_EQ(line.settingsFile, c.settingsFile) << c.args.front();
    }
}

}  // namespace
}  // namespace hemu
#endif
