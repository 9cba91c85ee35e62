#pragma once
// The notification-area icon as the program wants it. The same rules serve
// every backend; the platform only carries out each step.
#include <string>

#include "common/program_name.h"
#include "platform/shell.h"

namespace hemu {

class TrayIcon {
public:
    explicit TrayIcon(platform::Shell& shell) : shell_(shell) {}

    // Shows the icon with the current tooltip. Callers only ask while the
    // icon is off; a repeated call asks the shell again, which refuses.
    void Show(platform::Window& strip);
    // Removes the icon. Safe in any state: twice in a row, or when the icon
    // was never shown.
    void Hide(platform::Window& strip);

    // The tooltip from now on, also for a later Show; the icon is told only
    // when it is shown and the text differs from what it holds.
    void SetTooltip(platform::Window& strip, const std::string& text);
    const std::string& Tooltip() const { return tooltip_; }
    bool Shown() const { return shown_; }

private:
    platform::Shell& shell_;
    bool shown_ = false;
    // Until the first reading, the program's name alone.
    std::string tooltip_{kProgramName};
};

}  // namespace hemu
