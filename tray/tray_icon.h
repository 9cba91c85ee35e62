#pragma once
// The notification-area icon and the procedure swap behind it. The same
// rules serve every backend; the platform only carries out each step.
#include <functional>
#include <string>

#include "common/program_name.h"
#include "platform/shell.h"

namespace hemu {

class TrayIcon {
public:
    explicit TrayIcon(platform::Shell& shell) : shell_(shell) {}

    // Shows the icon and routes the strip's messages through the tray
    // procedure. Callers only ask while the icon is off; a repeated call
    // shows the icon again but never saves the tray procedure as its own
    // predecessor.
    void Show(platform::Window& strip);
    // Removes the icon and puts the saved procedure back. Safe in any
    // state: twice in a row, or when the icon was never shown.
    void Hide(platform::Window& strip);

    // The tooltip from now on, also for a later Show; the icon is told only
    // when it is shown and the text differs from what it holds.
    void SetTooltip(platform::Window& strip, const std::string& text);
    const std::string& Tooltip() const { return tooltip_; }
    bool Shown() const { return shown_; }

    platform::WindowProc PreviousProc() const { return previousProc_; }
    bool ProcInstalled() const { return installed_; }

private:
    platform::Shell& shell_;
    platform::WindowProc previousProc_ = 0;
    bool installed_ = false;
    bool shown_ = false;
    // Until the first reading, the program's name alone.
    std::string tooltip_{kProgramName};
};

}  // namespace hemu
