#include "app/application.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/placement_interval.h"
#include "common/program_name.h"
#include "settings/extended_keys.h"
#include "settings/settings_store.h"
#include "tray/tray_tooltip.h"

namespace hemu {

namespace {
// How soon after a user's change its save comes when none came lately:
// long enough for a menu to close and a drag to be under way.
constexpr std::int32_t kUserSaveSoonMs = 500;

constexpr const char* kNoTrayAreaText =
    "This desktop has no notification area, so the tray icon cannot be shown.\n\n"
    "The setting is kept: the icon appears as soon as a notification area starts.";

constexpr bool EndStoresTheInterfaceThenTheShutdownKeys() {
    if (kEveryStoredKey[0].id != SettingId::Interface) return false;
    for (std::size_t i = 0; i < ShutdownSaveOrder.size(); ++i)
        if (kEveryStoredKey[i + 1].id != ShutdownSaveOrder[i].id) return false;
    return true;
}
static_assert(EndStoresTheInterfaceThenTheShutdownKeys());

}  // namespace

Application::Application(platform::Services services, std::string settingsFile)
    : services_(services), ini_(services.files, std::move(settingsFile)), tray_(services.shell) {}

Application::~Application() = default;

InterfaceChooser& Application::Chooser() {
    if (!chooser_) chooser_ = std::make_unique<InterfaceChooser>(services_.toolkit, *this);
    return *chooser_;
}

OptionsDialog* Application::OpenOptionsDialog() { return options_ && options_->Loaded() ? options_.get() : nullptr; }

platform::MenuDesc Application::PopupMenu() const {
    // No flag of ours: the entry may have been made or removed by the user,
    // another tool or another copy since the last look.
    return MakePopupMenu({settings_.chase, settings_.trayIcon, settings_.hideInFullScreen, services_.autostart.Enabled()},
                         services_.desktop.ChaseUnavailable());
}

void Application::ShowPopupMenu() {
    auto& strip = strip_->Window();
    // The menu takes the keyboard; what the user types once it is done
    // belongs to the window that had it.
    const platform::WindowHandle hadKeyboard = services_.desktop.LastOtherForeground();
    services_.shell.BringToFront(strip);
    services_.toolkit.ProcessPendingEvents();
    // The events just run may have ended the program.
    if (!Running()) return;
    const std::string choice = services_.toolkit.PopupMenu(PopupMenu(), strip);
    const auto command = CommandOfEntry(choice);
    if (command) RunMenuCommand(*command);
    // A dialog the command opened keeps the keyboard.
    const bool opensWindow = command == MenuCommand::Options || command == MenuCommand::ChooseInterface ||
                             command == MenuCommand::History || command == MenuCommand::About;
    if (!Running() || opensWindow || hadKeyboard == 0) return;
    if (hadKeyboard == services_.desktop.HandleOf(strip)) return;
    // After the menu's own closing, which would hand the keyboard to the
    // strip again.
    services_.toolkit.ProcessPendingEvents();
    if (Running()) services_.desktop.Activate(hadKeyboard);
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
                // On the monitor the user looks at, not across the seam
                // of two.
                const platform::Monitor m = services_.desktop.MonitorOf(services_.desktop.HandleOf(strip.Window()));
                const double tpx = services_.toolkit.TwipsPerPixelX(), tpy = services_.toolkit.TwipsPerPixelY();
                if (m.bounds.right > m.bounds.left && m.bounds.bottom > m.bounds.top)
                    options_->CentreWithin(m.bounds.left * tpx, m.bounds.top * tpy,
                                           (m.bounds.right - m.bounds.left) * tpx, (m.bounds.bottom - m.bounds.top) * tpy);
                options_->Show(settings_.options);
            }
            break;
        case MenuCommand::ChooseInterface:
            // Interfaces come and go while the program runs.
            ReloadInterfaceList();
            Chooser().Render(ChooserListLines(sampling_.interfaces), settings_.interfacePosition);
            Chooser().ShowAt(strip.LeftTw() - 2000, strip.TopTw() + 250);
            break;
        case MenuCommand::History:
            if (HistoryWindow* open = OpenHistoryWindow()) {
                open->BringToFront();
            } else {
                historyWindow_ = std::make_unique<HistoryWindow>(services_.toolkit, *this);
                historyWindow_->Show(CurrentHistory(), CurrentHistoryLook());
            }
            break;
        case MenuCommand::ToggleChase:
            settings_.chase = !settings_.chase;
            SaveSoon();
            break;
        case MenuCommand::ToggleTrayIcon:
            if (settings_.trayIcon) {
                tray_.Hide(strip.Window());
                settings_.trayIcon = false;
            } else {
                tray_.Show(strip.Window());
                settings_.trayIcon = true;
                // Ticked with no notification area, the mark would be all
                // the user saw of it.
                if (!trayAreaMissingTold_ && !services_.shell.HasTrayArea()) {
                    trayAreaMissingTold_ = true;
                    services_.toolkit.ShowError(kProgramName, kNoTrayAreaText);
                }
            }
            SaveSoon();
            break;
        case MenuCommand::ToggleHideInFullScreen:
            settings_.hideInFullScreen = !settings_.hideInFullScreen;
            // The next tick shows or hides the strip by the new mark, even
            // where the timer had settled; a stopped one stays stopped.
            placementTimer_->SetInterval(placementTimer_->Interval());
            SaveSoon();
            break;
        case MenuCommand::ToggleStartAtLogin: {
            platform::Autostart& autostart = services_.autostart;
            const std::string problem = autostart.Enabled() ? autostart.Disable() : autostart.Enable();
            if (!problem.empty()) services_.toolkit.ShowError(kProgramName, problem);
            break;
        }
        case MenuCommand::About:
            if (AboutBox* open = OpenAboutBox()) {
                open->BringToFront();
            } else {
                about_ = std::make_unique<AboutBox>(services_.toolkit, ini_.SettingsFile(), services_.desktop.Note(),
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
    const platform::FileWrite saved = Save(OptionsSaveOrder);
    // The graphs take the strip's unit and colours.
    RenderHistoryWhileOpen();
    strip_->Window().MakeTopmost();
    placementTimer_->SetInterval(kPlacementIntervalMs);
    // The applied options stay in effect for the session either way.
    if (!saved) TellSaveFailed(saved);
}

void Application::OnOptionsCancelled() {
    strip_->Window().MakeTopmost();
    placementTimer_->SetInterval(kPlacementIntervalMs);
}

void Application::OnInterfaceSelected(std::int16_t position) { SelectInterface(position); }

HistoryView Application::CurrentHistory() {
    HistoryView view = HistoryFor(historySpan_);
    view.utcOffsetSeconds = services_.readings.LocalOffsetSeconds();
    return view;
}

HistoryLook Application::CurrentHistoryLook() const {
    return {settings_.options.colours, settings_.options.ShowsKilobytes(), services_.readings.DecimalMark()};
}

void Application::OnHistorySpanChosen(HistorySpan span) {
    historySpan_ = span;
    RenderHistoryWhileOpen();
}

void Application::RenderHistoryWhileOpen() {
    if (HistoryWindow* open = OpenHistoryWindow()) open->Render(CurrentHistory(), CurrentHistoryLook());
}

void Application::SelectInterface(std::int16_t position) {
    const bool listed = position >= 0 && static_cast<std::size_t>(position) < sampling_.interfaces.size();
    MonitorLine(listed ? position : std::int16_t{-1});
    RenderChooserWhileShown();
}

void Application::MonitorLine(std::int16_t position) {
    settings_.interfacePosition = position;
    const auto& rows = sampling_.interfaces;
    const bool row = position >= 0 && static_cast<std::size_t>(position) < rows.size();
    settings_.interfaceName = row ? rows[static_cast<std::size_t>(position)].name : "";
    // A new choice is read from the next tick on; a failure there starts the
    // look-out afresh.
    watch_.Found(services_.interfaces);
}

void Application::ReloadInterfaceList() {
    auto& rows = sampling_.interfaces;
    const auto position = settings_.interfacePosition;
    const std::optional<std::uint32_t> index =
        position >= 0 && static_cast<std::size_t>(position) < rows.size()
            ? std::optional<std::uint32_t>(rows[static_cast<std::size_t>(position)].index)
            : std::nullopt;
    LoadInterfaceList(services_.interfaces, rows);
    settings_.interfacePosition = FollowInterface(rows, settings_.interfaceName, index);
    RenderChooserWhileShown();
}

void Application::RenderChooserWhileShown() {
    // A hidden chooser is rendered afresh when it is shown.
    if (chooser_ && chooser_->Window().IsVisible())
        chooser_->Render(ChooserListLines(sampling_.interfaces), settings_.interfacePosition);
}

void Application::OnChooserClosed() {
    if (ending_) {
        // End stores it with everything else, in one replacement.
        interfaceStoreDue_ = true;
        return;
    }
    const platform::FileWrite saved = Save(std::span<const SettingKey>(&keys::Interface, 1));
    if (!saved) TellSaveFailed(saved);
}

void Application::StoreInterfaceChoice() { Save(std::span<const SettingKey>(&keys::Interface, 1)); }

platform::FileWrite Application::Save(std::span<const SettingKey> order) {
    platform::FileWrite saved = SaveSettings(ini_, settings_, order);
    if (saved) RememberStored(order);
    return saved;
}

void Application::RememberStored(std::span<const SettingKey> order) {
    for (const SettingKey& key : order) {
        for (std::size_t i = 0; i < kEveryStoredKey.size(); ++i) {
            // The two forms of "InterFace" are one key in the file.
            if (kEveryStoredKey[i].id == key.id) storedTexts_[i] = StoredText(settings_, kEveryStoredKey[i]);
        }
    }
}

void Application::TellSaveFailed(const platform::FileWrite& result) {
    if (saveFailureTold_) return;
    saveFailureTold_ = true;
    services_.toolkit.ShowError(kProgramName, std::string(kProgramName) + " could not save its settings to " + ini_.SettingsFile() + ":\n" +
                                              result.reason + ".\n\nThe settings stay in effect until Hemu ends.");
}

void Application::OnStripDragged() { dragging_ = true; }

void Application::OnStripMoved(double leftTw, double topTw) {
    // The parking spot is the screen saver's, not the user's: a save while
    // parked keeps the place the strip returns to.
    if (IsParked(topTw)) return;
    settings_.leftTw = leftTw;
    settings_.topTw = topTw;
    // A window manager may finish a drag a moment after its end was told:
    // that move is the drag's and is saved as well. Moves while a drag is
    // under way wait for its end.
    if (dragging_ || !dragEndedMicros_) return;
    if (services_.readings.MonotonicMicros() - *dragEndedMicros_ < std::int64_t{kUserSaveGapMs} * 1000) SaveSoon();
}

void Application::OnStripDragEnded() {
    dragging_ = false;
    dragEndedMicros_ = services_.readings.MonotonicMicros();
    SaveSoon();
}

void Application::KeepStripPlace() {
    if (IsParked(strip_->TopTw())) return;
    settings_.leftTw = strip_->LeftTw();
    settings_.topTw = strip_->TopTw();
}

void Application::SaveSoon() {
    if (!Running() || userSaveTimer_->Interval() > 0) return;
    std::int64_t waitMs = kUserSaveSoonMs;
    if (userSavedYet_) {
        const std::int64_t sinceMs = (services_.readings.MonotonicMicros() - lastUserSaveMicros_) / 1000;
        waitMs = std::max<std::int64_t>(waitMs, kUserSaveGapMs - sinceMs);
    }
    userSaveTimer_->SetInterval(static_cast<std::int32_t>(std::min<std::int64_t>(waitMs, kUserSaveGapMs)));
}

void Application::UserSaveTick() {
    if (!Running()) {
        userSaveTimer_->SetInterval(0);
        return;
    }
    userSaveTimer_->SetInterval(0);
    std::vector<SettingKey> changed;
    for (std::size_t i = 0; i < kEveryStoredKey.size(); ++i)
        if (StoredText(settings_, kEveryStoredKey[i]) != storedTexts_[i]) changed.push_back(kEveryStoredKey[i]);
    if (changed.empty()) return;
    // A save that failed (a read-only folder, a full disk) is not tried again
    // until the next change: a retry every two seconds would only keep the
    // program awake. The shutdown save stores every key again.
    if (const platform::FileWrite saved = Save(changed); !saved) {
        RememberStored(changed);
        TellSaveFailed(saved);
    }
    lastUserSaveMicros_ = services_.readings.MonotonicMicros();
    userSavedYet_ = true;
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
    if (HistoryWindow* open = OpenHistoryWindow()) open->Unload();
    ending_ = true;
    if (chooser_) chooser_->Unload(platform::CloseReason::Code);
    UnloadStrip();
    ending_ = false;
    QuitWhenNothingLoaded();
}

void Application::SaveAtShutdown() {
    const auto order = interfaceStoreDue_ ? std::span<const SettingKey>(kEveryStoredKey) : ShutdownKeys();
    interfaceStoreDue_ = false;
    savedForGood_ = true;
    const platform::FileWrite saved = Save(order);
    if (!saved) ReportSaveFailedAtExit(saved, sessionEnding_);
    SaveTotals(true);
}

void Application::ReportSaveFailedAtExit(const platform::FileWrite& result, bool sessionEnding) {
    if (saveFailureTold_) return;
    saveFailureTold_ = true;
    services_.toolkit.ReportAtExit(
        kProgramName, "the settings could not be saved to " + ini_.SettingsFile() + ": " + result.reason,
        sessionEnding);
}

void Application::SaveBeforeLosingTheDisplay() {
    if (savedForGood_ || !Running()) return;
    savedForGood_ = true;
    const platform::FileWrite saved = Save(kEveryStoredKey);
    if (!saved) ReportSaveFailedAtExit(saved, true);
    SaveTotals(true);
}

void Application::UnloadStrip() {
    running_ = false;
    userSaveTimer_->SetInterval(0);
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
    std::vector<platform::Window*> open;
    if (OptionsDialog* options = OpenOptionsDialog()) open.push_back(&options->Window());
    if (AboutBox* about = OpenAboutBox()) open.push_back(&about->Window());
    if (chooser_ && chooser_->Window().IsVisible()) open.push_back(&chooser_->Window());
    const bool settled = hemu::PlacementTick(
        placement_, {services_.desktop, strip_->Window(), strip_->Desc(), settings_.chase,
                     settings_.options.offsetX, settings_.options.offsetY, toolkit.TwipsPerPixelX(),
                     toolkit.TwipsPerPixelY(), settings_.hideInFullScreen, std::move(open)});
    KeepStripPlace();
    if (settled) placementTimer_->Settle();
}

void Application::BringStripIntoView() {
    if (!Running()) return;
    auto& window = strip_->Window();
    if (IsParked(strip_->TopTw())) window.Move(placement_.savedLeft, placement_.savedTop);
    placement_.monitors = services_.desktop.Monitors();
    placement_.monitorsSeen = true;
    auto& toolkit = services_.toolkit;
    KeepStripFindable(window, strip_->Desc(), placement_.monitors, toolkit.TwipsPerPixelX(),
                      toolkit.TwipsPerPixelY());
    KeepStripPlace();
    if (!window.IsVisible()) window.Show();
    window.MakeTopmost();
}

void Application::SamplingTick() {
    if (!Running() || sampling_.busy) return;
    auto& source = services_.interfaces;
    const std::int64_t now = services_.readings.MonotonicMicros();
    if (watch_.LookNow(source, now, settings_.interfaceName)) ReloadInterfaceList();
    if (!RunSamplingTick(sampling_, {services_.readings, source}, settings_.options, settings_.interfacePosition))
        return;
    const SamplingState& s = sampling_;
    // The strip's rates are in kilobytes (of 1,000 bytes) per second.
    const HistoryTick tick{s.memoryPercent, s.cpuPercent,    s.ratesMeasured, s.sendRate * 1000.0f,
                           s.receiveRate * 1000.0f, s.sentBytes, s.receivedBytes};
    if (history_.AddTick(services_.readings, now, tick, settings_.interfaceName)) SaveTotals(false);
    // The tray icon's tooltip says in words what the strip shows, and so
    // does the strip to a screen reader.
    const std::string readings = ReadingsText();
    strip_->ShowReadout(sampling_.readout, readings);
    // Only a changed text reaches the notification area.
    tray_.SetTooltip(strip_->Window(), readings);
    RenderHistoryWhileOpen();
    // With no name there is nothing to look for (no interface at all).
    if (!sampling_.interfaceLost)
        watch_.Found(source);
    else if (!settings_.interfaceName.empty())
        watch_.Lost(source, now);
}

std::string Application::ReadingsText() {
    const StripReadout& shown = sampling_.readout;
    // The strip's texts carry their "%"; the tooltip spaces it off.
    auto number = [](std::string text) {
        if (!text.empty() && text.back() == '%') text.pop_back();
        return text;
    };
    TrayReadings r;
    r.cpuPercent = number(shown.cpuText);
    r.memoryPercent = number(shown.memoryText);
    r.sendRate = shown.sendText;
    r.receiveRate = shown.receiveText;
    r.kilobytes = settings_.options.ShowsKilobytes();
    // The interface followed by its name, as the chooser lists it.
    r.interfaceName = settings_.interfaceName;
    if (!r.interfaceName.empty()) {
        const DayBytes today = history_.Ledger().Day(r.interfaceName, history_.Today());
        todayLine_.Update(history_.Today(), today.sent, today.received, services_.readings.DecimalMark());
    }
    return TrayTooltipText(r, todayLine_);
}

}  // namespace hemu
