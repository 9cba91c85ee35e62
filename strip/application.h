#pragma once
#include <memory>

#include "platform/platform.h"
#include "settings/form3.h"
#include "settings/ini.h"
#include "settings/module1_settings.h"
#include "shell/mod_wnd_proc.h"
#include "strip/form1.h"
#include "strip/history.h"

namespace hemu {

// The invisible window `menu` that only carries the popup menu.
struct MenuCarrier {
    platform::MenuDesc mnuFILE;
    bool loaded = false;
};

// Owns everything the process holds: the settings variables, the averaging
// history, the popup menu and the windows. Nothing here is global, so tests
// can run any number of these side by side.
class Application {
public:
    explicit Application(platform::Services services);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates the strip and runs its start-up. false: another copy runs, and
    // this one must exit with status 0 at once.
    bool Start();

    platform::Services& Services() { return services_; }
    Ini& Settings() { return ini_; }
    SettingsVars& Vars() { return vars_; }
    History& Averages() { return history_; }
    // Loads `menu` on first reference.
    MenuCarrier& Menu();
    Form1& Strip() { return *form1_; }
    // The interface chooser, created hidden on first reference.
    Form3& Chooser();
    ModWndProc& Tray() { return tray_; }

private:
    platform::Services services_;
    Ini ini_;
    SettingsVars vars_;
    History history_;
    MenuCarrier menu_;
    ModWndProc tray_;
    std::unique_ptr<Form3> form3_;
    std::unique_ptr<Form1> form1_;
};

}  // namespace hemu
