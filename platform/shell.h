#pragma once
// The notification-area icon. The program's rules for it (when it is shown,
// when its tooltip changes) live in the core (tray/tray_icon); a backend
// shows, hides and retitles the icon and reports the presses on it.
#include <functional>
#include <string>

#include "platform/toolkit.h"

namespace hemu::platform {

class Shell {
public:
    virtual ~Shell() = default;
    // Results are not examined by the program; they are returned for tests.
    // The icon is the chooser's small icon, and its presses are told to
    // `owner`'s program while it is shown. Showing it while it is shown
    // fails and changes nothing; so does hiding it while it is hidden.
    virtual bool ShowTrayIcon(Window& owner, const std::string& tooltip) = 0;
    virtual bool HideTrayIcon(Window& owner) = 0;
    // A new tooltip for the icon shown on `owner`.
    virtual bool SetTrayTooltip(Window& owner, const std::string& tooltip) = 0;
    // Called, inside the window system's event dispatch, for a right-button
    // press on the icon while it is shown. Other presses are not reported.
    virtual void SetTrayRightPressHandler(std::function<void()> handler) = 0;
    // Brings `window` to the front and gives it the keyboard.
    virtual void BringToFront(Window& window) = 0;
    // Whether the desktop has a notification area to show the icon in now.
    // An icon shown without one appears once one starts.
    virtual bool HasTrayArea() { return true; }
};

}  // namespace hemu::platform
