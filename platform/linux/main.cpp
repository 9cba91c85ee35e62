// The Linux program: Qt 6 Widgets on X11.
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "platform/linux/linux_program.h"
#include "platform/linux/qt_options.h"

namespace {

// The command line's answer when it does not start the strip; -1 otherwise.
int AnswerCommandLine(const hemu::CommandLine& line) {
    switch (line.action) {
        case hemu::CommandAction::Help:
            std::fputs(hemu::UsageText().c_str(), stdout);
            return 0;
        case hemu::CommandAction::Version:
            std::printf("%s\n", hemu::VersionText().c_str());
            return 0;
        case hemu::CommandAction::Misuse:
            std::fprintf(stderr, "hemu: %s\n%s", line.problem.c_str(), hemu::UsageText().c_str());
            return 2;
        case hemu::CommandAction::Run:
            break;
    }
    return -1;
}

// Qt reads its X connection on a thread of its own and hands every event
// to the main thread, several times for each move of the strip. Between two
// CPUs each hand-off is an interrupt to the other one, which in a virtual
// machine costs far more than the work it carries; on one CPU it is a plain
// switch. The program needs well under a thousandth of one CPU, so all its
// threads (made after this, they inherit it) stay on the one it started on.
// The kernel moves them should that CPU leave the allowed set.
void KeepToOneCpu() {
    const int cpu = sched_getcpu();
    if (cpu < 0 || cpu >= CPU_SETSIZE) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    // Best effort: without it the program only costs a little more.
    (void)sched_setaffinity(0, sizeof one, &one);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const hemu::CommandLine line = hemu::ParseCommandLine(args, hemu::qt::QtStandardOption);
    if (const int status = AnswerCommandLine(line); status >= 0) return status;
    KeepToOneCpu();
    hemu::qt::LinuxProgram program(line.settingsFile);
    if (!program.DisplayOpens()) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "hemu: cannot open display \"%s\"\n", name ? name : "");
        return 1;
    }
    return program.Run(argc, argv);
}
