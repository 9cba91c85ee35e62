#pragma once
// How long the session is idle before the strip on the Wayland desktop is
// parked. A compositor's idle protocol counts any stretch the client asks
// for and tells no client the session's own blank time, so that time is
// read where a desktop keeps it in a file of its own: KDE Plasma's screen
// locker (kscreenlockerrc, [Daemon] Timeout in minutes, Autolock). Sway's
// and Hyprland's blank times live in the command lines of the idle daemons
// they start (swayidle, hypridle), which name their own actions and are not
// read. HEMU_IDLE_SECONDS sets the time outright.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hemu::posix {

// Five minutes, which is also KDE's own default for its screen locker.
inline constexpr std::int32_t kDefaultIdleSeconds = 300;

// The screen locker's start time from kscreenlockerrc texts, lowest
// priority first (the system's folders, then the user's): none where it
// never starts by itself (Autolock=false) or no file names a time.
std::optional<std::int32_t> KdeLockSeconds(const std::vector<std::string>& texts);

// Whether XDG_CURRENT_DESKTOP names KDE among its entries.
bool IsKdeSession(std::string_view currentDesktop);

// What the files are looked up by: the environment's values, null where
// unset.
struct SessionEnvironment {
    const char* currentDesktop = nullptr;  // XDG_CURRENT_DESKTOP
    const char* home = nullptr;            // HOME
    const char* configHome = nullptr;      // XDG_CONFIG_HOME
    const char* configDirs = nullptr;      // XDG_CONFIG_DIRS
};
SessionEnvironment SessionEnvironmentNow();

// The files KDE reads one of its configuration files from, lowest priority
// first: the XDG configuration folders, then the user's own.
std::vector<std::string> KdeConfigFiles(std::string_view name, const SessionEnvironment& environment);

// The session's own blank time where it can be read; none elsewhere.
std::optional<std::int32_t> SessionBlankSeconds(const SessionEnvironment& environment);

// HEMU_IDLE_SECONDS's value when it is a whole number above 0, else the
// session's time, else the default.
std::int32_t ChooseIdleSeconds(const char* setting, std::optional<std::int32_t> sessionSeconds);

}  // namespace hemu::posix
