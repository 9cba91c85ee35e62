#pragma once
// The program's command line, read the same way by both programs before any
// window exists, so that --help and --version work without a display.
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
struct CommandLineDialect {
    // --desktop=auto|x11|wayland (the Linux program).
    bool desktopChoice = false;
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

// `args` without the program's own name.
CommandLine ParseCommandLine(std::span<const std::string_view> args, CommandLineDialect dialect = {});

// "hemu 1.66", the version the build was made from.
std::string VersionText();
// The options, one per line, ending in a newline.
std::string UsageText(CommandLineDialect dialect = {});

}  // namespace hemu
