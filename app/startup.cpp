// The start-up sequence of the application: settings read once from the
// file, then the strip shown from them in the order the window system needs
// (hidden while coloured, pinned on top last), then the readings set up.
#include <optional>

#include "app/application.h"
#include "common/placement_interval.h"
#include "common/program_name.h"
#include "settings/settings_store.h"
#include "settings/extended_keys.h"
#include "settings/values.h"
#include "strip/findable.h"

namespace hemu {

namespace {


}  // namespace

bool Application::Start() {
    strip_ = std::make_unique<StripWindow>(services_.toolkit, *this);
    // Both timers exist with the strip; the event loop delivers their ticks
    // only after Start has returned.
    samplingTimer_ = services_.toolkit.CreateTimer([this] { SamplingTick(); });
    samplingTimer_->SetInterval(1000);
    placementTimer_ = services_.toolkit.CreateTimer([this] { PlacementTick(); });
    placementTimer_->SetInterval(300);
    userSaveTimer_ = services_.toolkit.CreateTimer([this] { UserSaveTick(); });

    strip_->UseDrawingScale();
    if (!services_.process.AcquireSingleInstance()) {
        if (!services_.process.AskRunningCopyToShow())
            services_.toolkit.ShowError(kProgramName, std::string(kProgramName) +
                                                          " is already running, but that copy does not answer.");
        return false;
    }
    // Only now: another copy may be in the middle of its own save.
    ini_.RemoveStaleTemporaries();
    // Decided once: nothing writes the file before the interface choice is
    // stored. A file that stands there but cannot be read counts as none,
    // and every save leaves it as it is.
    std::string unreadableReason;
    const SettingsFileState fileState = ini_.ProbeSettingsFile(unreadableReason);
    // Known before the interface choice is stored: that save makes the
    // settings file, so the user hears of this once.
    const std::string startedFrom = ini_.SourceFile();
    const bool startsFromElsewhere = fileState == SettingsFileState::Readable && startedFrom != ini_.SettingsFile();
    const bool firstRun = fileState != SettingsFileState::Readable;
    strip_->ShowNoRates();
    sampling_.busy = false;
    placement_.busy = false;

    // The interface choice is LoadSources' to read.
    settings_ = LoadSettings(ini_, !firstRun, ShutdownKeys());
    const Options& o = settings_.options;
    samplingTimer_->SetInterval(o.samplingIntervalMs);

    auto& window = strip_->Window();
    window.Hide();
    strip_->ApplyColours(o.colours);
    window.Show();

    sampling_.history.Reset(o.averageLastSlot);

    placementTimer_->SetInterval(settings_.startPlacementIntervalMs);
    // The design place unless "Time1" restored another.
    double left = settings_.leftTw;
    double top = settings_.topTw;
    bool move = left != strip_->LeftTw() || top != strip_->TopTw();
    // Judged before the strip goes there: a place saved far off every
    // screen never reaches the window system.
    placement_.monitors = services_.desktop.Monitors();
    placement_.monitorsSeen = true;
    const platform::WindowDesc& desc = strip_->Desc();
    if (const auto place = FindablePlace(placement_.monitors, {left, top, desc.widthTw, desc.heightTw},
                                         services_.toolkit.TwipsPerPixelX(), services_.toolkit.TwipsPerPixelY())) {
        left = place->left;
        top = place->top;
        move = true;
    }
    if (move) strip_->Move(left, top);
    KeepStripPlace();

    if (settings_.trayIcon) tray_.Show(window);
    strip_->SetGripPointer();
    window.Refresh();
    window.MakeTopmost();

    LoadSources(firstRun);

    services_.shell.SetTrayRightPressHandler([this] {
        if (Running()) ShowPopupMenu();
    });
    services_.process.SetShowRequestHandler([this] { BringStripIntoView(); });
    services_.toolkit.SetEndSessionHandler([this] {
        sessionEnding_ = true;
        End();
        // The session goes whatever is still open.
        services_.toolkit.Quit(0);
    });
    running_ = true;
    // What the file holds now, or would hold after a save of what start-up
    // read: a user's change shows as a difference from this.
    for (std::size_t i = 0; i < kEveryStoredKey.size(); ++i) storedTexts_[i] = StoredText(settings_, kEveryStoredKey[i]);
    if (const std::string notice = services_.files.SettingsFolderNotice(); !notice.empty()) {
        services_.toolkit.ShowError(kProgramName, std::string(kProgramName) +
                                                      " does not use the settings file next to it, which other "
                                                      "users could change:\n" +
                                                      notice + ".");
    }
    if (startsFromElsewhere) {
        services_.toolkit.ShowError(kProgramName, std::string(kProgramName) + " has read its settings from " +
                                                      startedFrom + ", which it cannot change.\n\nIt saves them to " +
                                                      ini_.SettingsFile() + " from now on.");
    }
    if (fileState == SettingsFileState::Unreadable) {
        services_.toolkit.ShowError(kProgramName, std::string(kProgramName) + " cannot read its settings file " + ini_.SettingsFile() +
                                                         ":\n" + unreadableReason +
                                                         ".\n\nIt starts with its first-run settings and leaves "
                                                         "that file as it is.");
        saveFailureTold_ = true;
    } else if (const platform::FileWrite savable = ini_.CheckSavable(); !savable) {
        // Told now, before the user changes anything that would be lost.
        services_.toolkit.ShowError(kProgramName, std::string(kProgramName) + " cannot save its settings to " +
                                                      ini_.SettingsFile() + ":\n" + savable.reason +
                                                      ".\n\nChanges stay in effect until Hemu ends.");
        saveFailureTold_ = true;
    }
    LoadTotals();
    return true;
}

void Application::LoadSources(bool firstRun) {
    // Made now, hidden, and kept for the whole run: its close stores the
    // choice.
    Chooser();
    auto& source = services_.interfaces;
    const auto& interfaces = sampling_.interfaces;
    std::int16_t position = LoadInterfaceList(source, sampling_.interfaces);
    const auto rows = static_cast<std::int64_t>(interfaces.size());
    std::string storedName;
    if (firstRun) {
        // The list's preselection is the first Ethernet interface, which may
        // well be down and unused; position 0 is most often the loopback.
        // Either would show a quiet strip to a new user, so the interface
        // that carries traffic comes first.
        position = FirstRunInterface(interfaces, source.DefaultRouteIndex());
    } else if (storedName = ReadInterfaceName(ini_); FindInterfaceByName(interfaces, storedName) >= 0) {
        // The name outlives the position when interfaces move or come anew.
        position = FindInterfaceByName(interfaces, storedName);
    } else if (const auto stored = ParseWholeNumber(ini_.ReadSetting(keys::Interface.section, keys::Interface.key));
               stored && *stored >= 0 && *stored < rows) {
        position = static_cast<std::int16_t>(*stored);
    } else if (stored && (storedName.empty() || position >= 0)) {
        // A position that names no line (interfaces gone since, a file from
        // another machine) says nothing about this machine's lines, and the
        // list's preselection may be down: start-up chooses as on a first
        // run. Only a stored name with no line to fall back to is left to be
        // looked for; a file without a position keeps the preselection.
        position = FirstRunInterface(interfaces, source.DefaultRouteIndex());
    }
    settings_.interfacePosition = position;
    // With nothing selected the stored name is what the strip looks for.
    settings_.interfaceName = position >= 0 ? interfaces[static_cast<std::size_t>(position)].name : storedName;
    StoreInterfaceChoice();
    sampling_.cpuMeter = std::make_unique<CPULoad>(services_.cpu);
}

}  // namespace hemu
