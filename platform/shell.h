#pragma once
// The notification-area icon and the window-procedure swap that lets the
// strip see the icon's mouse events. The add/remove rules live in the core
// (tray/tray_icon); a backend only carries out each step.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/toolkit.h"

namespace hemu::platform {

// An opaque window procedure; 0 is none.
using WindowProc = std::intptr_t;

class Shell {
public:
    virtual ~Shell() = default;
    // Results are not examined by the program; they are returned for tests.
    // The icon is the chooser's 16 x 16 icon, id 1 on `owner`.
    virtual bool NotifyIconAdd(Window& owner, const std::string& tooltip) = 0;
    virtual bool NotifyIconDelete(Window& owner) = 0;
    // A new tooltip for the icon shown on `owner`.
    virtual bool NotifyIconSetTooltip(Window& owner, const std::string& tooltip) = 0;
    // The procedure that routes the icon's callback message to the tray
    // handler before passing every message on to its predecessor.
    virtual WindowProc TrayProc() const = 0;
    // Installs `proc` as the window's procedure; returns the one replaced.
    virtual WindowProc SetWindowProc(Window& owner, WindowProc proc) = 0;
    // Called, inside the window's message dispatch, for a right-button
    // press on the icon while the tray procedure is installed.
    virtual void SetTrayRightPressHandler(std::function<void()> handler) = 0;
    // Brings `window` to the foreground (activates it).
    virtual void SetForegroundWindow(Window& window) = 0;
};

}  // namespace hemu::platform
