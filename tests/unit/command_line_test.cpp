#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace hemu {
namespace {

TEST(CommandLine, ChoosesWhatToDo) {
    struct Case {
        std::vector<std::string_view> args;
        CommandAction action;
        std::string_view problem;
        // Rows that leave this out expect no settings file.
        std::string_view settingsFile = "";
    };
    const Case cases[] = {
        {{}, CommandAction::Run, ""},
        {{"--version"}, CommandAction::Version, ""},
        {{"--help"}, CommandAction::Help, ""},
        {{"-h"}, CommandAction::Help, ""},
        // Help wins wherever it stands, even after a mistake.
        {{"--version", "--help"}, CommandAction::Help, ""},
        {{"--bogus", "--help"}, CommandAction::Misuse, "unknown option: --bogus"},
        {{"--version", "extra"}, CommandAction::Misuse, "unknown option: extra"},
        {{"-version"}, CommandAction::Misuse, "unknown option: -version"},
        {{""}, CommandAction::Misuse, "unknown option: "},
        {{"--settings", "my.ini"}, CommandAction::Run, "", "my.ini"},
        {{"--settings=/tmp/a b.ini"}, CommandAction::Run, "", "/tmp/a b.ini"},
        {{"--settings", "x.ini", "--version"}, CommandAction::Version, "", "x.ini"},
        {{"--settings"}, CommandAction::Misuse, "--settings needs a file"},
        {{"--settings="}, CommandAction::Misuse, "--settings needs a file"},
        {{"--settings", ""}, CommandAction::Misuse, "--settings needs a file"},
        // A forgotten file, not a file called "--help" or "-x".
        {{"--settings", "--version"}, CommandAction::Misuse, "--settings needs a file"},
        {{"--settings", "a.ini", "--settings", "b.ini"}, CommandAction::Misuse, "--settings given twice"},
        {{"--settingsfile", "a.ini"}, CommandAction::Misuse, "unknown option: --settingsfile"},
        {{"--settings", "a.ini", "b.ini"}, CommandAction::Misuse, "unknown option: b.ini"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        // The message names only the first argument, or "(none)" for an empty list, for which
        // front() would be undefined.
        EXPECT_EQ(line.action, c.action) << (c.args.empty() ? "(none)" : c.args.front());
        EXPECT_EQ(line.problem, c.problem);
        // On misuse nothing is kept: "--settings a.ini b.ini" must return an empty name although
        // a.ini was read correctly.
        EXPECT_EQ(line.settingsFile, c.settingsFile);
    }
}

TEST(CommandLine, LinuxChoosesItsDesktop) {
    struct Case {
        std::vector<std::string_view> args;
        CommandAction action;
        std::string_view problem;
        DesktopChoice desktop = DesktopChoice::Auto;
    };
    const Case cases[] = {
        {{}, CommandAction::Run, ""},
        {{"--desktop=wayland"}, CommandAction::Run, "", DesktopChoice::Wayland},
        {{"--desktop", "x11"}, CommandAction::Run, "", DesktopChoice::X11},
        {{"--desktop=auto", "--settings", "a.ini"}, CommandAction::Run, "", DesktopChoice::Auto},
        {{"--desktop=mir"}, CommandAction::Misuse, "unknown desktop: mir"},
        {{"--desktop="}, CommandAction::Misuse, "--desktop needs auto, x11 or wayland"},
        {{"--desktop", "--version"}, CommandAction::Misuse, "--desktop needs auto, x11 or wayland"},
        {{"--desktop=x11", "--desktop=x11"}, CommandAction::Misuse, "--desktop given twice"},
        {{"--desktopx11"}, CommandAction::Misuse, "unknown option: --desktopx11"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args, {.desktopChoice = true, .toolkitOptions = {}});
        EXPECT_EQ(line.action, c.action) << (c.args.empty() ? "(none)" : c.args.front());
        EXPECT_EQ(line.problem, c.problem);
        EXPECT_EQ(line.desktop, c.desktop);
    }
    // The Windows program has no such option.
    const std::vector<std::string_view> asked{"--desktop=x11"};
    EXPECT_EQ(ParseCommandLine(asked).problem, "unknown option: --desktop=x11");
    EXPECT_EQ(UsageText().find("--desktop"), std::string::npos);
    EXPECT_NE(UsageText({.desktopChoice = true, .toolkitOptions = {}}).find("--desktop=auto|x11|wayland"), std::string::npos);
}

TEST(CommandLine, VersionAndUsageTexts) {
    EXPECT_TRUE(VersionText().starts_with("hemu "));
    // The prefix alone is five characters, so something must follow it.
    EXPECT_GT(VersionText().size(), 5u);
    const std::string usage = UsageText();
    EXPECT_TRUE(usage.starts_with("usage: hemu"));
    EXPECT_NE(usage.find("--version"), std::string::npos);
    EXPECT_NE(usage.find("--settings FILE"), std::string::npos);
    EXPECT_EQ(usage.back(), '\n');
}

// A toolkit's own options go to the toolkit with their values, wherever
// they stand; ours are read around them.
TEST(CommandLine, PassesOverTheToolkitsOptions) {
    const ToolkitOptions toolkit = [](std::string_view arg) -> std::optional<int> {
        if (arg == "-style" || arg == "-display") return 1;
        if (arg == "-reverse" || arg.starts_with("-style=")) return 0;
        return std::nullopt;
    };
    struct Case {
        std::vector<std::string_view> args;
        CommandAction action;
        std::string_view problem;
        std::string_view settingsFile = "";
    };
    const Case cases[] = {
        {{"-style", "Fusion"}, CommandAction::Run, ""},
        {{"-style=Fusion", "-reverse"}, CommandAction::Run, ""},
        // The value is the toolkit's even where it looks like our option.
        {{"-display", "--settings"}, CommandAction::Run, ""},
        {{"-style", "Fusion", "--settings", "a.ini"}, CommandAction::Run, "", "a.ini"},
        {{"--settings", "a.ini", "-display", ":1", "--version"}, CommandAction::Version, "", "a.ini"},
        {{"-style"}, CommandAction::Misuse, "-style needs a value"},
        {{"-styles", "Fusion"}, CommandAction::Misuse, "unknown option: -styles"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args, {.desktopChoice = false, .toolkitOptions = toolkit});
        EXPECT_EQ(line.action, c.action) << c.args.front();
        EXPECT_EQ(line.problem, c.problem) << c.args.front();
        EXPECT_EQ(line.settingsFile, c.settingsFile) << c.args.front();
    }
    // Without a toolkit's table they are unknown, as on Windows.
    EXPECT_EQ(ParseCommandLine(std::vector<std::string_view>{"-style", "Fusion"}).action, CommandAction::Misuse);
}

}  // namespace
}  // namespace hemu
