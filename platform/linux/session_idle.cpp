#include "platform/linux/session_idle.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace hemu::posix {
namespace {

std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<std::int32_t> WholeNumber(std::string_view s) {
    std::int32_t n = 0;
    const auto [at, failed] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (failed != std::errc() || at != s.data() + s.size()) return std::nullopt;
    return n;
}

std::optional<bool> Truth(std::string_view s) {
    const std::string v = Lowered(s);
    if (v == "true" || v == "1" || v == "on" || v == "yes") return true;
    if (v == "false" || v == "0" || v == "off" || v == "no") return false;
    return std::nullopt;
}

// One KConfig group's entries over a cascade of files, lowest priority
// first. An entry or group marked "[$i]" cannot be changed by a later file.
class KConfigGroup {
public:
    explicit KConfigGroup(std::string_view group) : group_(group) {}

    void Read(std::string_view text) {
        bool inGroup = false, groupLocked = false;
        std::set<std::string> lockedHere;
        std::istringstream lines{std::string(text)};
        std::string raw;
        while (std::getline(lines, raw)) {
            const std::string_view line = Trimmed(raw);
            if (line.empty() || line.front() == '#') continue;
            if (line.front() == '[') {
                // "[Group]", "[Group][$i]"; "[Group][Sub]" is another group.
                const std::size_t close = line.find(']');
                inGroup = close != std::string_view::npos && line.substr(1, close - 1) == group_;
                const std::string_view rest = close == std::string_view::npos ? "" : line.substr(close + 1);
                if (inGroup && !rest.empty() && rest != "[$i]") inGroup = false;
                groupLocked = inGroup && rest == "[$i]";
                if (groupLocked) groupLockedSoFar_ = true;
                continue;
            }
            if (!inGroup || (groupLockedSoFar_ && !groupLocked)) continue;
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos) continue;
            std::string_view key = Trimmed(line.substr(0, equals));
            bool locked = false;
            // "Key[$i]" locks the entry; "Key[de]" is a translation.
            if (const std::size_t options = key.find('['); options != std::string_view::npos) {
                const std::string_view suffix = key.substr(options);
                if (suffix.substr(0, 2) != "[$") continue;
                locked = suffix.find('i') != std::string_view::npos;
                key = key.substr(0, options);
            }
            const std::string name(key);
            if (locked_.count(name) && !lockedHere.count(name)) continue;
            values_[name] = std::string(Trimmed(line.substr(equals + 1)));
            if (locked) {
                locked_.insert(name);
                lockedHere.insert(name);
            }
        }
    }

    std::optional<std::string> Value(const std::string& key) const {
        const auto it = values_.find(key);
        return it == values_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

private:
    std::string group_;
    std::map<std::string, std::string> values_;
    std::set<std::string> locked_;
    bool groupLockedSoFar_ = false;
};

std::vector<std::string> Split(std::string_view list, char separator) {
    std::vector<std::string> parts;
    while (true) {
        const std::size_t at = list.find(separator);
        const std::string_view part = list.substr(0, at);
        if (!part.empty()) parts.emplace_back(part);
        if (at == std::string_view::npos) break;
        list.remove_prefix(at + 1);
    }
    return parts;
}

}  // namespace

std::optional<std::int32_t> KdeLockSeconds(const std::vector<std::string>& texts) {
    KConfigGroup daemon("Daemon");
    for (const std::string& text : texts) daemon.Read(text);
    if (const auto autolock = daemon.Value("Autolock"); autolock && Truth(*autolock) == false)
        return std::nullopt;
    const auto timeout = daemon.Value("Timeout");
    if (!timeout) return std::nullopt;
    const std::optional<std::int32_t> minutes = WholeNumber(*timeout);
    // A day is the most anyone means; beyond it the number is no time.
    if (!minutes || *minutes <= 0 || *minutes > 24 * 60) return std::nullopt;
    return *minutes * 60;
}

bool IsKdeSession(std::string_view currentDesktop) {
    for (const std::string& name : Split(currentDesktop, ':'))
        if (name == "KDE") return true;
    return false;
}

SessionEnvironment SessionEnvironmentNow() {
    return {std::getenv("XDG_CURRENT_DESKTOP"), std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"),
            std::getenv("XDG_CONFIG_DIRS")};
}

std::vector<std::string> KdeConfigFiles(std::string_view name, const SessionEnvironment& environment) {
    // XDG_CONFIG_DIRS lists the most important first.
    std::vector<std::string> dirs =
        Split(environment.configDirs && *environment.configDirs ? environment.configDirs : "/etc/xdg", ':');
    std::vector<std::string> files;
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) files.push_back(*it + "/" + std::string(name));
    if (environment.configHome && *environment.configHome && environment.configHome[0] == '/')
        files.push_back(std::string(environment.configHome) + "/" + std::string(name));
    else if (environment.home && *environment.home)
        files.push_back(std::string(environment.home) + "/.config/" + std::string(name));
    return files;
}

std::optional<std::int32_t> SessionBlankSeconds(const SessionEnvironment& environment) {
    if (!environment.currentDesktop || !IsKdeSession(environment.currentDesktop)) return std::nullopt;
    std::vector<std::string> texts;
    for (const std::string& path : KdeConfigFiles("kscreenlockerrc", environment)) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        // A configuration file of a few lines; a large one is no such file.
        std::string text(64 * 1024, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        texts.push_back(std::move(text));
    }
    return KdeLockSeconds(texts);
}

std::int32_t ChooseIdleSeconds(const char* setting, std::optional<std::int32_t> sessionSeconds) {
    if (setting && *setting) {
        const std::optional<std::int32_t> seconds = WholeNumber(setting);
        if (seconds && *seconds > 0) return *seconds;
    }
    if (sessionSeconds && *sessionSeconds > 0) return *sessionSeconds;
    return kDefaultIdleSeconds;
}

}  // namespace hemu::posix
