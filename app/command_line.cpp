#include "app/command_line.h"

#include <utility>

#ifndef HEMU_VERSION
#error "the build defines HEMU_VERSION from the project's version"
#endif

namespace hemu {

namespace {

constexpr std::string_view kSettingsOption = "--settings";

CommandLine Misuse(std::string problem) { return {CommandAction::Misuse, std::move(problem), {}}; }

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args, const ToolkitOptions& toolkit) {
    CommandLine result;
    bool settingsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Help wins over whatever else was asked: it is what a confused user types.
        if (arg == "--help" || arg == "-h") return {CommandAction::Help, {}, {}};
        if (arg == "--version") {
            result.action = CommandAction::Version;
            continue;
        }
        if (const std::optional<int> values = toolkit ? toolkit(arg) : std::nullopt) {
            if (args.size() - i - 1 < static_cast<std::size_t>(*values))
                return Misuse(std::string(arg) + " needs a value");
            i += static_cast<std::size_t>(*values);
            continue;
        }
        std::string_view file;
        if (arg == kSettingsOption) {
            // "--settings --help" is a forgotten file, not a file named so.
            if (i + 1 >= args.size() || args[i + 1].starts_with("-")) return Misuse("--settings needs a file");
            file = args[++i];
        } else if (arg.starts_with(kSettingsOption) && arg.size() > kSettingsOption.size() &&
                   arg[kSettingsOption.size()] == '=') {
            file = arg.substr(kSettingsOption.size() + 1);
        } else {
            return Misuse("unknown option: " + std::string(arg));
        }
        // Two files would leave the user guessing which one is written.
        if (settingsGiven) return Misuse("--settings given twice");
        if (file.empty()) return Misuse("--settings needs a file");
        settingsGiven = true;
        result.settingsFile = std::string(file);
    }
    return result;
}

std::string VersionText() { return std::string("hemu ") + HEMU_VERSION; }

std::string UsageText() {
    return "usage: hemu [--help] [--version] [--settings FILE]\n"
           "Shows memory and CPU load and the network rates in a small strip.\n"
           "  --help           show this help and exit\n"
           "  --version        show the version and exit\n"
           "  --settings FILE  read and store the settings in FILE instead of Hemu.ini\n"
           "                   in its usual place\n";
}

}  // namespace hemu
