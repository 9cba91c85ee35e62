#include <gtest/gtest.h>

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
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << (c.args.empty() ? "(none)" : c.args.front());
        EXPECT_EQ(line.problem, c.problem);
    }
}

TEST(CommandLine, VersionAndUsageTexts) {
    EXPECT_TRUE(VersionText().starts_with("hemu "));
    EXPECT_GT(VersionText().size(), 5u);
    const std::string usage = UsageText();
    EXPECT_TRUE(usage.starts_with("usage: hemu"));
    EXPECT_NE(usage.find("--version"), std::string::npos);
    EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
}  // namespace hemu
