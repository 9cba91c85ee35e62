#pragma once
#include <memory>

#include "platform/platform.h"
#include "settings/form2.h"
#include "settings/form3.h"
#include "shell/about_frm.h"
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
    // The options dialog while it is open, else nullptr.
    Form2* Options();
    AboutFrm* About() { return about_ && about_->Loaded() ? about_.get() : nullptr; }

    // The popup menu at the pointer, for the grip and the tray icon: the
    // strip comes to the front, pending events run once, and the chosen
    // entry's command runs after the menu has closed.
    void ShowPopupMenu();
    void RunMenuCommand(const std::string& entry);
    // End: tray icon, options dialog, chooser, strip, menu. The process ends
    // once no window is left; an open about box keeps it until it closes.
    void End();
    void UnloadMenu() { menu_.loaded = false; }

private:
    platform::Services services_;
    Ini ini_;
    SettingsVars vars_;
    History history_;
    void QuitWhenNothingLoaded();

    MenuCarrier menu_;
    ModWndProc tray_;
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<AboutFrm> about_;
    bool ended_ = false;
    std::unique_ptr<Form3> form3_;
    std::unique_ptr<Form1> form1_;
};

}  // namespace hemu
