#include "app/command_line.h"

#ifndef HEMU_VERSION
#error "the build defines HEMU_VERSION from the project's version"
#endif

namespace hemu {

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    CommandLine result;
    for (const std::string_view arg : args) {
        if (arg == "--help" || arg == "-h") {
            // Help wins over whatever else was asked: it is what a confused user types.
            return {CommandAction::Help, {}};
        }
        if (arg == "--version") {
            result.action = CommandAction::Version;
        } else {
            return {CommandAction::Misuse, "unknown option: " + std::string(arg)};
        }
    }
    return result;
}

std::string VersionText() { return std::string("hemu ") + HEMU_VERSION; }

std::string UsageText() {
    return "usage: hemu [--help] [--version]\n"
           "Shows memory and CPU load and the network rates in a small strip.\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n";
}

}  // namespace hemu
