#include "app/application.h"

#include "settings/settings_store.h"

namespace hemu {

namespace {
// The placement timer's interval whenever it runs at the program's own pace.
constexpr std::int32_t kPlacementMs = 100;
}  // namespace

Application::Application(platform::Services services)
    : services_(services), ini_(services.files), tray_(services.shell) {}

Application::~Application() = default;

InterfaceChooser& Application::Chooser() {
    if (!chooser_) chooser_ = std::make_unique<InterfaceChooser>(services_.toolkit, *this);
    return *chooser_;
}

OptionsDialog* Application::OpenOptionsDialog() { return options_ && options_->Loaded() ? options_.get() : nullptr; }

platform::MenuDesc Application::PopupMenu() const {
    // No flag of ours: the entry may have been made or removed by the user,
    // another tool or another copy since the last look.
    return MakePopupMenu({settings_.chase, settings_.trayIcon, services_.autostart.Enabled()},
                         services_.dialogs.UserInterfaceIsJapanese());
}

void Application::ShowPopupMenu() {
    auto& strip = strip_->Window();
    services_.shell.SetForegroundWindow(strip);
    services_.toolkit.ProcessPendingEvents();
    // The events just run may have ended the program.
    if (!Running()) return;
    const std::string choice = services_.toolkit.PopupMenu(PopupMenu(), strip);
    if (const auto command = CommandOfEntry(choice)) RunMenuCommand(*command);
}

void Application::RunMenuCommand(MenuCommand command) {
    if (!Running()) return;
    auto& strip = *strip_;
    switch (command) {
        case MenuCommand::Options:
            // The strip stays where it is while its options are edited.
            placementTimer_->SetInterval(0);
            if (OptionsDialog* open = OpenOptionsDialog()) {
                open->BringToFront();
            } else {
                // Dropped here, outside its handlers, once it has unloaded.
                options_ = std::make_unique<OptionsDialog>(services_.toolkit, services_.dialogs,
                                                           services_.readings.DecimalMark(), *this);
                options_->Show(settings_.options);
            }
            break;
        case MenuCommand::ChooseInterface:
            Chooser().ShowAt(strip.LeftTw() - 2000, strip.TopTw() + 250);
            break;
        case MenuCommand::ToggleChase:
            settings_.chase = !settings_.chase;
            break;
        case MenuCommand::ToggleTrayIcon:
            if (settings_.trayIcon) {
                tray_.Hide(strip.Window());
                settings_.trayIcon = false;
            } else {
                tray_.Show(strip.Window());
                settings_.trayIcon = true;
            }
            break;
        case MenuCommand::ToggleStartAtLogin: {
            platform::Autostart& autostart = services_.autostart;
            const std::string problem = autostart.Enabled() ? autostart.Disable() : autostart.Enable();
            if (!problem.empty()) services_.toolkit.ShowError("Hemu", problem);
            break;
        }
        case MenuCommand::About:
            if (AboutBox* open = OpenAboutBox()) {
                open->BringToFront();
            } else {
                about_ = std::make_unique<AboutBox>(services_.toolkit, ini_.SettingsFile(),
                                                    [this] { QuitWhenNothingLoaded(); });
                about_->Show();
            }
            break;
        case MenuCommand::End:
            End();
            break;
    }
}

// The order matters: the dialog has hidden itself; no sampling tick may see
// the averaging ring half rebuilt; the strip is hidden while it is recoloured
// and pinned on top again once everything is stored.
void Application::OnOptionsApplied(const hemu::Options& edited) {
    auto& current = settings_.options;
    samplingTimer_->SetInterval(edited.samplingIntervalMs);
    current.unitFactor = edited.unitFactor;
    if (edited.averageLastSlot != current.averageLastSlot) {
        samplingTimer_->SetInterval(0);
        current.averageLastSlot = edited.averageLastSlot;
        sampling_.history.Reset(edited.averageLastSlot);
        samplingTimer_->SetInterval(edited.samplingIntervalMs);
    }
    current.sendScale = edited.sendScale;
    current.receiveScale = edited.receiveScale;
    current.offsetX = edited.offsetX;
    current.offsetY = edited.offsetY;
    current.samplingIntervalMs = edited.samplingIntervalMs;
    if (edited.colours != current.colours) {
        current.colours = edited.colours;
        strip_->Window().Hide();
        strip_->ApplyColours(current.colours);
        strip_->Window().Show();
    }
    SaveSettings(ini_, settings_, OptionsSaveOrder);
    strip_->Window().MakeTopmost();
    placementTimer_->SetInterval(kPlacementMs);
}

void Application::OnOptionsCancelled() {
    strip_->Window().MakeTopmost();
    placementTimer_->SetInterval(kPlacementMs);
}

void Application::OnInterfaceSelected(std::int16_t position) { settings_.interfacePosition = position; }

void Application::SelectInterface(std::int16_t position) {
    auto& chooser = Chooser();
    chooser.SetListIndex(position);
    settings_.interfacePosition = chooser.ListIndex();
}

void Application::OnChooserClosed() { StoreInterfaceChoice(); }

void Application::StoreInterfaceChoice() {
    SaveSettings(ini_, settings_, std::span<const SettingKey>(&keys::Interface, 1));
}

void Application::OnGripRightPress() {
    if (Running()) ShowPopupMenu();
}

void Application::OnGripDoubleClick() { End(); }

// The chooser, the dialog and the tray icon go with the strip, as on End.
void Application::OnStripCloseRequest() { End(); }

void Application::End() {
    if (!Running()) return;
    tray_.Hide(strip_->Window());
    if (OptionsDialog* open = OpenOptionsDialog()) open->Unload();
    if (chooser_) chooser_->Unload(platform::CloseReason::Code);
    UnloadStrip();
    QuitWhenNothingLoaded();
}

void Application::SaveAtShutdown() {
    settings_.leftTw = strip_->LeftTw();
    settings_.topTw = strip_->TopTw();
    SaveSettings(ini_, settings_, ShutdownSaveOrder);
}

void Application::UnloadStrip() {
    running_ = false;
    SaveAtShutdown();
    tray_.Hide(strip_->Window());
    placementTimer_->SetInterval(0);
    samplingTimer_->SetInterval(0);
    strip_->Destroy();
}

void Application::QuitWhenNothingLoaded() {
    if (ended_ || Running() || OpenAboutBox()) return;
    ended_ = true;
    services_.toolkit.Quit(0);
}

void Application::PlacementTick() {
    if (!Running()) return;
    auto& toolkit = services_.toolkit;
    const bool settled = hemu::PlacementTick(
        placement_, {services_.desktop, strip_->Window(), strip_->Desc(), settings_.chase,
                     settings_.options.offsetX, settings_.options.offsetY, toolkit.TwipsPerPixelX(),
                     toolkit.TwipsPerPixelY()});
    if (settled) placementTimer_->Settle();
}

void Application::SamplingTick() {
    if (!Running()) return;
    if (RunSamplingTick(sampling_, {services_.readings, services_.interfaces}, settings_.options,
                        settings_.interfacePosition))
        strip_->ShowReadout(sampling_.readout);
}

}  // namespace hemu
