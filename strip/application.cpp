/*
 * Starts the strip, runs the popup menu's commands and takes the program down in a fixed order.
 * Start loads the strip first and then hooks up the tray and end-session handlers. Menu choices
 * pass through ShowPopupMenu to RunMenuCommand, which opens windows, flips check marks or calls
 * End. Windows and menu are created on demand, and QuitWhenNothingLoaded decides when the event
 * loop may stop.
 */
#include "strip/application.h"

#include "strip/layout.h"

namespace hemu {

Application::Application(platform::Services services) : services_(services), ini_(services.files), tray_(services.shell) {}

// Members go in reverse order of declaration, so the strip is destroyed first, while the settings,
// menu and tray it reaches through this object still exist.
Application::~Application() = default;

MenuCarrier& Application::Menu() {
    if (!menu_.loaded) {
        menu_.mnuFILE = MakePopupMenuDesc();
        menu_.loaded = true;
    }
    return menu_;
}

Form3& Application::Chooser() {
    if (!form3_) form3_ = std::make_unique<Form3>(services_.toolkit, ini_);
    return *form3_;
}

Form2* Application::Options() { return form2_ && form2_->Loaded() ? form2_.get() : nullptr; }

bool Application::Start() {
    // Stored before Load runs, because Load calls back into this object for settings, menu,
    // chooser and tray.
    form1_ = std::make_unique<Form1>(*this);
    if (!form1_->Load()) return false;
    services_.shell.SetTrayRightPressHandler([this] {
        if (form1_ && form1_->Loaded()) ShowPopupMenu();
    });
    services_.toolkit.SetEndSessionHandler([this] {
        End();
        // The session goes whatever is still open.
        services_.toolkit.Quit(0);
    });
    return true;
}

void Application::ShowPopupMenu() {
    auto& strip = form1_->Window();
    services_.shell.SetForegroundWindow(strip);
    services_.toolkit.ProcessPendingEvents();
    // The events just run may have ended the program.
    if (!form1_->Loaded()) return;
    const std::string choice = services_.toolkit.PopupMenu(Menu().mnuFILE, strip);
    if (!choice.empty()) RunMenuCommand(choice);
}

void Application::RunMenuCommand(const std::string& entry) {
    if (!form1_ || !form1_->Loaded()) return;
    auto& strip = *form1_;
    auto& menu = Menu().mnuFILE;
    if (entry == "setting") {
        strip.Timer1().SetInterval(0);
        if (Form2* open = Options()) {
            open->BringToFront();
        } else {
            // Dropped here, outside its handlers, once it has unloaded.
            form2_ = std::make_unique<Form2>(*this, services_.dialogs);
            form2_->Show();
        }
    } else if (entry == "network") {
        // In twips: a strip at left 5000, top 300 gives 3000 and 550.
        Chooser().ShowAt(strip.Desc().leftTw - 2000, strip.Desc().topTw + 250);
    } else if (entry == "WinCha") {
        auto* e = menu.Find("WinCha");
        // Only the mark changes here; the strip's placement tick reads it each time and
        // SaveSettings stores it.
        e->checked = !e->checked;
    } else if (entry == "TasDis") {
        auto* e = menu.Find("TasDis");
        if (e->checked) {
            tray_.RemoveTrayIcon(strip.Window());
            e->checked = false;
        } else {
            tray_.AddTrayIcon(strip.Window());
            e->checked = true;
        }
    } else if (entry == "About") {
        if (AboutFrm* open = About()) {
            open->BringToFront();
        } else {
            about_ = std::make_unique<AboutFrm>(services_.toolkit, ini_.SettingsFile(),
                                                [this] { QuitWhenNothingLoaded(); });
            about_->Show();
        }
    } else if (entry == "exit") {
        End();
    }
}

void Application::End() {
    // Also stops re-entry: the strip clears its loaded flag before destroying its window, so a
    // nested call returns here.
    if (!form1_ || !form1_->Loaded()) return;
    tray_.RemoveTrayIcon(form1_->Window());
    if (Form2* open = Options()) open->Unload();
    if (form3_) form3_->Unload(platform::CloseReason::Code);
    // Must come before UnloadMenu: Unload saves the check marks, and an unloaded menu would be
    // rebuilt with its initial ones.
    form1_->Unload();
    UnloadMenu();
    QuitWhenNothingLoaded();
}

void Application::QuitWhenNothingLoaded() {
    // With an about box open, End stops here and the box's callback asks again later; `ended_`
    // lets this function call Quit only once.
    if (ended_ || (form1_ && form1_->Loaded()) || About()) return;
    ended_ = true;
    services_.toolkit.Quit(0);
}

}  // namespace hemu
