/*
 * Turns start at login on and off by writing, reading and deleting one desktop entry, with no
 * other record of the setting. The path is fixed at construction, and an empty one marks that
 * there is no folder, which each operation checks first. Enabling composes the text from the
 * executable's path and replaces the file; the query reads the file back and parses it for the
 * keys that switch an entry off. Failures come back as a message for the user, and an empty string
 * means success.
 */
#include "platform/linux/xdg_autostart.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace hemu::posix {
namespace {

constexpr std::string_view kEntryName = "hemu.desktop";
// Far more than any entry this program writes; a bigger file is not ours.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

bool IsAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// An empty folder would give "/hemu.desktop", so the constructor tests for one before it calls
// this.
std::string Join(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

// The escapes of a desktop entry's string values.
std::string EscapeString(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// One Exec argument, always quoted so that no character of a path is taken
// for a separator or a shell character; '%' would start a field code.
std::string QuoteExecArgument(std::string_view argument) {
    std::string out = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

XdgAutostart::XdgAutostart(platform::Files& files, std::string folder, std::string executable)
    : files_(files), path_(folder.empty() ? std::string() : Join(folder, kEntryName)),
      executable_(std::move(executable)) {}

// A missing, unreadable or oversized entry counts as off.
bool XdgAutostart::Enabled() {
    if (path_.empty() || !files_.FileExists(path_)) return false;
    const platform::FileRead entry = files_.ReadFile(path_, kMaxEntryBytes);
    // One the session cannot read starts nothing either.
    return entry.outcome == platform::ReadOutcome::Read && AutostartEntryIsOn(entry.bytes);
}

std::string XdgAutostart::Enable() {
    if (path_.empty()) return "Neither XDG_CONFIG_HOME nor HOME names a folder for the autostart entry.";
    if (!IsAbsolute(executable_)) return "Cannot tell where the program's executable is.";
    // Replacing the whole file also drops a Hidden=true left in an old entry, so enabling works on
    // one that was switched off.
    const platform::FileWrite written = files_.ReplaceFile(path_, AutostartEntryText(executable_));
    if (!written) return "Cannot write " + path_ + (written.reason.empty() ? "." : ": " + written.reason + ".");
    return {};
}

std::string XdgAutostart::Disable() {
    if (path_.empty()) return {};
    // An entry that is already gone is the wanted result, so ENOENT is no failure.
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
        return "Cannot remove " + path_ + ": " + std::strerror(errno) + ".";
    return {};
}

std::string AutostartFolder(std::string_view xdgConfigHome, std::string_view home) {
    if (IsAbsolute(xdgConfigHome)) return Join(xdgConfigHome, "autostart");
    if (IsAbsolute(home)) return Join(Join(home, ".config"), "autostart");
    return {};
}

std::string RunningExecutable() {
    std::vector<char> buf(PATH_MAX);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink cuts a long path short without an error and adds no terminating null, so a
    // completely filled buffer is taken as a failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
    std::string path(buf.data(), static_cast<std::size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)";
    // Linux appends this suffix once the running file is unlinked. A path that exists with the
    // suffix is a real file name and stays whole.
    if (path.ends_with(kDeleted) && !Exists(path)) {
        std::string replaced = path.substr(0, path.size() - kDeleted.size());
        if (Exists(replaced)) return replaced;
    }
    return path;
}

std::string AutostartEntryText(std::string_view executable) {
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Hemu\n"
        "Comment=Memory, CPU and network load in a small strip\n";
    text += "TryExec=" + EscapeString(executable) + "\n";
    // Quoting must come before escaping, because a reader undoes them in reverse: /opt/a$b becomes
    // "/opt/a\$b", then "/opt/a\\$b" in the file. TryExec is a plain path, so it gets no quotes.
    text += "Exec=" + EscapeString(QuoteExecArgument(executable)) + "\n";
    text +=
        "Icon=hemu\n"
        "Terminal=false\n";
    return text;
}

bool AutostartEntryIsOn(std::string_view text) {
    bool inMainGroup = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // Without the npos case, end + 1 would wrap to 0 on a last line with no newline and the
        // loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        // The first switch-off found decides; a later Hidden=false does not undo it. The
        // comparison is case-sensitive.
        if (key == "Hidden" && value == "true") return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") return false;
    }
    return true;
}

}  // namespace hemu::posix
