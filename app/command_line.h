#pragma once
// The program's command line, read the same way by both programs before any
// window exists, so that --help and --version work without a display.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hemu {

enum class CommandAction {
    Run,      // start the strip
    Help,     // print the usage, status 0
    Version,  // print the version, status 0
    Misuse,   // print the problem and the usage, status 2
};

// Which window system the Linux program's strip speaks to. Auto takes the
// Wayland desktop where the session offers its layer shell, else X11.
enum class DesktopChoice { Auto, X11, Wayland };

// What a program's command line accepts beyond the options every program has.
// The window toolkit's own options, which the toolkit reads itself: how many
// arguments an option takes after its own name, or nullopt for one that is
// not the toolkit's.
using ToolkitOptions = std::function<std::optional<int>(std::string_view)>;

struct CommandLineDialect {
    // --desktop=auto|x11|wayland (the Linux program).
    bool desktopChoice = false;
    // Passed over, with their values.
    ToolkitOptions toolkitOptions;
};

struct CommandLine {
    CommandAction action = CommandAction::Run;
    // Misuse: what was wrong, for the first line of the message.
    std::string problem;
    // Run: the settings file given with --settings, as typed; empty for the
    // usual place.
    std::string settingsFile;
    DesktopChoice desktop = DesktopChoice::Auto;
};

// `args` without the program's own name. The toolkit's options (and their
// values) are passed over; a value missing at the end is a misuse.
CommandLine ParseCommandLine(std::span<const std::string_view> args, const CommandLineDialect& dialect = {});

// "hemu 1.66", the version the build was made from.
std::string VersionText();
// The options, one per line, ending in a newline.
std::string UsageText(const CommandLineDialect& dialect = {});

}  // namespace hemu
