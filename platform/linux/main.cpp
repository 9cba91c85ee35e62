// The Linux program: Qt 6 Widgets on X11, or its strip on the Wayland desktop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "platform/linux/linux_program.h"
#include "platform/linux/qt_options.h"

namespace {

hemu::CommandLineDialect Dialect() { return {.desktopChoice = true, .toolkitOptions = hemu::qt::QtStandardOption}; }

// The command line's answer when it does not start the strip; -1 otherwise.
int AnswerCommandLine(const hemu::CommandLine& line) {
    switch (line.action) {
        case hemu::CommandAction::Help:
            std::fputs(hemu::UsageText(Dialect()).c_str(), stdout);
            return 0;
        case hemu::CommandAction::Version:
            std::printf("%s\n", hemu::VersionText().c_str());
            return 0;
        case hemu::CommandAction::Misuse:
            std::fprintf(stderr, "hemu: %s\n%s", line.problem.c_str(), hemu::UsageText(Dialect()).c_str());
            return 2;
        case hemu::CommandAction::Run:
            break;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const hemu::CommandLine line = hemu::ParseCommandLine(args, Dialect());
    if (const int status = AnswerCommandLine(line); status >= 0) return status;
    hemu::qt::LinuxProgram program(line.settingsFile, line.desktop);
    if (!program.DisplayOpens()) {
        std::fprintf(stderr, "hemu: %s\n", program.Problem().c_str());
        return 1;
    }
    return program.Run(argc, argv);
}
