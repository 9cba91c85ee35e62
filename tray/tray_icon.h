#pragma once
// The notification-area icon and the procedure swap behind it. The same
// rules serve every backend; the platform only carries out each step.
#include <functional>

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

    platform::WindowProc PreviousProc() const { return previousProc_; }
    bool ProcInstalled() const { return installed_; }

private:
    platform::Shell& shell_;
    platform::WindowProc previousProc_ = 0;
    bool installed_ = false;
};

}  // namespace hemu
