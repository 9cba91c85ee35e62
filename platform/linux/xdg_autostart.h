#pragma once
// Start at login as the XDG autostart convention has it: a desktop entry
// named hemu.desktop in the autostart folder of the user's configuration,
// which the session starts at login unless the entry is switched off.
#include <string>
#include <string_view>

#include "platform/autostart.h"
#include "platform/files.h"

namespace hemu::posix {

class XdgAutostart : public platform::Autostart {
public:
    // `folder` holds the entry ("" when there is none to be had); the entry
    // starts `executable`, an absolute path ("" when it is not known).
    XdgAutostart(platform::Files& files, std::string folder, std::string executable);

    bool Enabled() override;
    std::string Enable() override;
    std::string Disable() override;

    // Where the entry lives; "" without a folder.
    const std::string& EntryPath() const { return path_; }

private:
    platform::Files& files_;
    std::string path_;
    std::string executable_;
};

// $XDG_CONFIG_HOME/autostart, else $HOME/.config/autostart; a relative value
// counts as unset, as the base-directory convention asks. "" when neither
// gives an absolute folder.
std::string AutostartFolder(std::string_view xdgConfigHome, std::string_view home);

// The path of the running executable; "" when the kernel does not tell.
// A program whose file was replaced while it ran (an upgrade) is named by
// the path that now holds the new file.
std::string RunningExecutable();

// The entry's text: starts `executable`, quoted and escaped for the Exec
// key, and only while that file is there (TryExec).
std::string AutostartEntryText(std::string_view executable);

// Whether a desktop entry's text leaves it on: neither Hidden=true nor
// X-GNOME-Autostart-enabled=false in its [Desktop Entry] group.
bool AutostartEntryIsOn(std::string_view text);

}  // namespace hemu::posix
