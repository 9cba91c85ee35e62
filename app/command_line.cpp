#include "app/command_line.h"

#include <optional>
#include <utility>

#ifndef HEMU_VERSION
#error "the build defines HEMU_VERSION from the project's version"
#endif

namespace hemu {

namespace {

constexpr std::string_view kSettingsOption = "--settings";
constexpr std::string_view kDesktopOption = "--desktop";

CommandLine Misuse(std::string problem) { return {CommandAction::Misuse, std::move(problem), {}, {}}; }

std::optional<DesktopChoice> DesktopNamed(std::string_view name) {
    if (name == "auto") return DesktopChoice::Auto;
    if (name == "x11") return DesktopChoice::X11;
    if (name == "wayland") return DesktopChoice::Wayland;
    return std::nullopt;
}

// The value of "--option VALUE" or "--option=VALUE" at args[i], stepping
// over a separate value; nullopt when args[i] is not that option.
std::optional<std::string_view> ValueOf(std::string_view option, std::span<const std::string_view> args,
                                        std::size_t& i, bool& missing) {
    const std::string_view arg = args[i];
    missing = false;
    if (arg == option) {
        // "--settings --help" is a forgotten value, not a value named so.
        if (i + 1 >= args.size() || args[i + 1].starts_with("-")) {
            missing = true;
            return std::string_view();
        }
        return args[++i];
    }
    if (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=')
        return arg.substr(option.size() + 1);
    return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args, const CommandLineDialect& dialect) {
    CommandLine result;
    bool settingsGiven = false;
    bool desktopGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Help wins over whatever else was asked: it is what a confused user types.
        if (arg == "--help" || arg == "-h") return {CommandAction::Help, {}, {}, {}};
        if (arg == "--version") {
            result.action = CommandAction::Version;
            continue;
        }
        if (const std::optional<int> values = dialect.toolkitOptions ? dialect.toolkitOptions(arg) : std::nullopt) {
            if (args.size() - i - 1 < static_cast<std::size_t>(*values))
                return Misuse(std::string(arg) + " needs a value");
            i += static_cast<std::size_t>(*values);
            continue;
        }
        bool missing = false;
        if (dialect.desktopChoice) {
            if (const auto name = ValueOf(kDesktopOption, args, i, missing)) {
                const auto choice = DesktopNamed(*name);
                if (missing || name->empty()) return Misuse("--desktop needs auto, x11 or wayland");
                if (!choice) return Misuse("unknown desktop: " + std::string(*name));
                if (desktopGiven) return Misuse("--desktop given twice");
                desktopGiven = true;
                result.desktop = *choice;
                continue;
            }
        }
        const auto value = ValueOf(kSettingsOption, args, i, missing);
        if (!value) return Misuse("unknown option: " + std::string(arg));
        if (missing) return Misuse("--settings needs a file");
        const std::string_view file = *value;
        // Two files would leave the user guessing which one is written.
        if (settingsGiven) return Misuse("--settings given twice");
        if (file.empty()) return Misuse("--settings needs a file");
        settingsGiven = true;
        result.settingsFile = std::string(file);
    }
    return result;
}

std::string VersionText() { return std::string("hemu ") + HEMU_VERSION; }

std::string UsageText(const CommandLineDialect& dialect) {
    std::string text = dialect.desktopChoice
                           ? "usage: hemu [--help] [--version] [--settings FILE] [--desktop=auto|x11|wayland]\n"
                           : "usage: hemu [--help] [--version] [--settings FILE]\n";
    text += "Shows memory and CPU load and the network rates in a small strip.\n"
            "  --help           show this help and exit\n"
            "  --version        show the version and exit\n"
            "  --settings FILE  read and store the settings in FILE instead of Hemu.ini\n"
            "                   in its usual place\n";
    if (dialect.desktopChoice)
        text += "  --desktop=KIND   the strip on the Wayland desktop (wayland), through X11\n"
                "                   (x11), or on Wayland where the session offers a layer\n"
                "                   shell and on X11 otherwise (auto, the default)\n";
    return text;
}

}  // namespace hemu
