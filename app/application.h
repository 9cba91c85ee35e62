#pragma once
// The application: the one owner of the program's state (the settings, the
// sampling state with its averaging history, the placement state), of the
// timers and of every window. Windows draw what it gives them and report
// events back; nothing here is global, so tests can run any number of these
// side by side.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/interface_watch.h"
#include "app/popup_menu.h"
#include "app/sampling_cycle.h"
#include "dialogs/about_box.h"
#include "dialogs/history_window.h"
#include "dialogs/interface_chooser.h"
#include "dialogs/options_dialog.h"
#include "history/history_keeper.h"
#include "platform/platform.h"
#include "settings/ini.h"
#include "settings/settings.h"
#include "settings/values.h"
#include "strip/placement.h"
#include "strip/strip_window.h"
#include "tray/tray_icon.h"
#include "tray/tray_tooltip.h"

namespace hemu {

class Application : public StripEvents, public OptionsEvents, public ChooserEvents, public HistoryEvents {
public:
    // `settingsFile`: the file the user named on the command line, or empty
    // for Hemu.ini in the backend's settings folder.
    explicit Application(platform::Services services, std::string settingsFile = {});
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates the strip and runs its start-up. false: another copy runs, and
    // this one must exit with status 0 at once, having shown and written
    // nothing.
    bool Start();

    platform::Services& Services() { return services_; }
    Ini& SettingsFile() { return ini_; }
    // The live settings, the strip's position with them.
    const Settings& CurrentSettings() const { return settings_; }
    const SamplingState& Sampling() const { return sampling_; }
    const PlacementState& Placement() const { return placement_; }
    StripWindow& Strip() { return *strip_; }
    const platform::Timer& PlacementTimer() const { return *placementTimer_; }
    const platform::Timer& SamplingTimer() const { return *samplingTimer_; }
    // The interface chooser, created hidden at start-up.
    InterfaceChooser& Chooser();
    TrayIcon& Tray() { return tray_; }
    // The options dialog while it is open, else nullptr.
    OptionsDialog* OpenOptionsDialog();
    AboutBox* OpenAboutBox() { return about_ && about_->Loaded() ? about_.get() : nullptr; }
    // The history window while it is open, else nullptr.
    HistoryWindow* OpenHistoryWindow() { return historyWindow_ && historyWindow_->Loaded() ? historyWindow_.get() : nullptr; }
    HistorySpan ChosenHistorySpan() const { return historySpan_; }
    // What the history window shows now: the chosen span of the record.
    HistoryView CurrentHistory();
    // The popup menu as it would show now; the start-at-login mark is what
    // the session holds at this moment.
    platform::MenuDesc PopupMenu() const;
    // From the end of a successful start-up until End.
    bool Running() const { return running_; }

    // The record of the last day and the traffic totals, fed by the sampling
    // ticks.
    const HistoryKeeper& History() const { return history_; }
    // The points of `span` up to now, with the monitored interface's totals.
    HistoryView HistoryFor(HistorySpan span);
    // Today's and this month's bytes of the monitored interface.
    TrafficTotals Totals() const { return history_.Totals(settings_.interfaceName); }
    // Where the totals are kept, beside the settings file.
    const std::string& TotalsFile() const { return totalsFile_; }

    // The popup menu at the pointer, for the grip and the tray icon: the
    // strip comes to the front, pending events run once, and the chosen
    // entry's command runs after the menu has closed.
    void ShowPopupMenu();
    void RunMenuCommand(MenuCommand command);
    // End: tray icon, options dialog, chooser, strip. The process ends once
    // no window is left; an open about box keeps it until it closes.
    void End();
    // The shutdown save: every key but "InterFace", in its order and form,
    // with one replacement of the file. End stores "InterFace" in the same
    // replacement, first.
    void SaveAtShutdown();
    // Everything the next start restores, in one replacement, touching no
    // window: for a program that is about to lose its display or die.
    // Does nothing once End has saved.
    void SaveBeforeLosingTheDisplay();

    // Monitors the interface of chooser line `position`, as a pick in the
    // chooser does; a position that names no interface monitors none.
    void SelectInterface(std::int16_t position);
    // Lists the interfaces again. The monitored interface keeps its line
    // wherever it now stands: by its name, and by its index among
    // interfaces of that name; without it no line is selected.
    void ReloadInterfaceList();
    // Whether the monitored interface is gone and being looked for.
    bool InterfaceMissing() const { return watch_.Missing(); }

    // A later copy was started: the strip shows, comes back from where the
    // screen saver or the screens left it, and goes on top.
    void BringStripIntoView();

    // The ticks, for backends' tools and tests that drive them by hand.
    void PlacementTick();
    void SamplingTick();
    // The save that follows a change the user made: the keys whose stored
    // text changed since they were last written (or last tried, when that
    // save failed), at most once per kUserSaveGapMs.
    void UserSaveTick();
    static constexpr std::int32_t kUserSaveGapMs = 2000;
    const platform::Timer& UserSaveTimer() const { return *userSaveTimer_; }

private:
    void LoadSources(bool firstRun);
    void StoreInterfaceChoice();
    // Makes chooser line `position` the monitored interface, name and all.
    void MonitorLine(std::int16_t position);
    // An open chooser shows the lines and the choice as they are now.
    void RenderChooserWhileShown();
    void UnloadStrip();
    void QuitWhenNothingLoaded();
    // The readings the strip shows now, in words: the tray icon's tooltip
    // and what a screen reader reads of the strip.
    std::string ReadingsText();
    // The totals as the file beside the settings holds them; a damaged file
    // is told once, kept aside, and the counting starts afresh.
    void LoadTotals();
    // Writes the totals when something was counted since they were last
    // written: once a minute and at exit.
    void SaveTotals(bool atExit);
    // Saves `order` and remembers what now stands in the file.
    platform::FileWrite Save(std::span<const SettingKey> order);
    // Tells the user that a save failed, once in a session: the settings stay
    // in effect either way, and a box after every drag would only nag.
    void TellSaveFailed(const platform::FileWrite& result);
    // The failure of a save made as the program ends, unless the user was
    // told already.
    void ReportSaveFailedAtExit(const platform::FileWrite& result, bool sessionEnding);
    // A change of the user's to save soon.
    void SaveSoon();
    void RememberStored(std::span<const SettingKey> order);
    // The strip's position in the settings after the program moved it itself
    // (start-up, the placement timer, a call to come into view).
    void KeepStripPlace();

    // StripEvents
    void OnGripRightPress() override;
    void OnStripDragged() override;
    void OnStripMoved(double leftTw, double topTw) override;
    void OnStripDragEnded() override;
    void OnGripDoubleClick() override;
    void OnStripCloseRequest() override;
    // OptionsEvents
    void OnOptionsApplied(const hemu::Options& edited) override;
    void OnOptionsCancelled() override;
    // ChooserEvents
    void OnInterfaceSelected(std::int16_t position) override;
    void OnChooserClosed() override;
    // HistoryEvents
    void OnHistorySpanChosen(HistorySpan span) override;
    HistoryLook CurrentHistoryLook() const;
    // An open history window draws the record as it stands.
    void RenderHistoryWhileOpen();

    platform::Services services_;
    Ini ini_;
    Settings settings_;
    SamplingState sampling_;
    InterfaceWatch watch_;
    PlacementState placement_;
    TrayIcon tray_;
    std::unique_ptr<OptionsDialog> options_;
    std::unique_ptr<AboutBox> about_;
    std::unique_ptr<HistoryWindow> historyWindow_;
    // The span the history window shows; the session's choice, not stored.
    HistorySpan historySpan_ = HistorySpan::TenMinutes;
    bool running_ = false;
    bool ended_ = false;
    // End runs: the chooser's store of "InterFace" joins the shutdown save.
    bool ending_ = false;
    bool interfaceStoreDue_ = false;
    bool sessionEnding_ = false;
    bool savedForGood_ = false;
    // The user knows that the settings cannot be saved: told at start-up or
    // at a failed save.
    bool saveFailureTold_ = false;
    // The user knows that the desktop has no notification area for the
    // tray icon; told once a session.
    bool trayAreaMissingTold_ = false;
    // The text of each of kEveryStoredKey as the program last wrote it (or
    // found it at start-up), and when it last wrote for a user's change.
    std::array<std::string, 19> storedTexts_;
    std::int64_t lastUserSaveMicros_ = 0;
    // A drag of the strip is under way; when the last one ended.
    bool dragging_ = false;
    std::optional<std::int64_t> dragEndedMicros_;
    bool userSavedYet_ = false;
    std::unique_ptr<InterfaceChooser> chooser_;
    std::unique_ptr<StripWindow> strip_;
    std::unique_ptr<platform::Timer> samplingTimer_;
    std::unique_ptr<platform::Timer> placementTimer_;
    std::unique_ptr<platform::Timer> userSaveTimer_;
    HistoryKeeper history_;
    // The tooltip's line of today's traffic, kept from tick to tick.
    TodayTrafficLine todayLine_;
    std::string totalsFile_;
    // False when the file could not be read: writing over it would lose it.
    bool totalsSavable_ = true;
    bool totalsFailureTold_ = false;
};

// "InterFace", the shutdown's seventeen, and the keys that came after them:
// what End stores.
inline constexpr std::array<SettingKey, 19> kEveryStoredKey{
    keys::Interface,     keys::Left,         keys::Top,          keys::Chase,          keys::SamplingInterval,
    keys::TrayIcon,      keys::SendScale,    keys::ReceiveScale, keys::AverageLastSlot, keys::OffsetX,
    keys::OffsetY,       keys::Unit,         keys::BackgroundColour, keys::SendColour, keys::ReceiveColour,
    keys::CpuColour,     keys::TextColour,   keys::MemoryColour, keys::HideInFullScreen,
};

// What the shutdown save stores, and start-up reads: every key but "InterFace".
inline std::span<const SettingKey> ShutdownKeys() { return std::span<const SettingKey>(kEveryStoredKey).subspan(1); }

}  // namespace hemu
