// The traffic totals' file beside the settings file: read once at start-up,
// written once a minute while something is counted and when the program
// ends. The record and the totals themselves are the history keeper's.
#include <utility>

#include "app/application.h"
#include "common/program_name.h"
#include "history/totals_file.h"

namespace hemu {

HistoryView Application::HistoryFor(HistorySpan span) {
    return history_.View(span, services_.readings.WallClockMillis(), settings_.interfaceName);
}

void Application::LoadTotals() {
    auto& files = services_.files;
    totalsFile_ = TotalsFileBeside(ini_.SettingsFile(), files.PathSeparator());
    files.RemoveStaleTemporaries(totalsFile_);
    history_.Start(services_.readings);
    const platform::FileRead read = files.ReadFile(totalsFile_, kTotalsFileMaxBytes);
    std::string problem;
    switch (read.outcome) {
        case platform::ReadOutcome::Missing:
            return;
        case platform::ReadOutcome::Unreadable:
        case platform::ReadOutcome::TooLarge: {
            // Writing over what could not be read whole would lose it.
            totalsSavable_ = false;
            const std::string why = read.outcome == platform::ReadOutcome::TooLarge
                                        ? "it is larger than any totals file " + std::string(kProgramName) + " writes"
                                        : read.reason;
            services_.toolkit.ShowError(kProgramName, std::string(kProgramName) + " cannot read its traffic totals in " +
                                                          totalsFile_ + ":\n" + why +
                                                          ".\n\nIt counts afresh and leaves that file as it is.");
            return;
        }
        case platform::ReadOutcome::Read: {
            TotalsFileParse parse = ParseTotalsFile(read.bytes);
            if (parse.problem.empty()) {
                history_.Ledger() = std::move(parse.ledger);
                history_.Ledger().DropOldDays(history_.Today());
                return;
            }
            problem = std::move(parse.problem);
            break;
        }
    }
    // The user may want to mend it by hand: it goes aside before the next
    // save replaces it.
    const std::string aside = totalsFile_ + ".damaged";
    std::string after = "The damaged file is kept as " + aside + ".";
    if (const platform::FileWrite kept = files.ReplaceFile(aside, read.bytes); !kept) {
        totalsSavable_ = false;
        after = "It could not be kept aside (" + kept.reason + "), so it is left as it is.";
    }
    services_.toolkit.ShowError(kProgramName, std::string(kProgramName) + " cannot read its traffic totals in " +
                                                  totalsFile_ + ":\n" + problem + ".\n\nIt counts them afresh from now. " +
                                                  after);
}

void Application::SaveTotals(bool atExit) {
    TrafficLedger& ledger = history_.Ledger();
    if (!totalsSavable_ || !ledger.Changed()) return;
    const platform::FileWrite saved = services_.files.ReplaceFile(totalsFile_, FormatTotalsFile(ledger));
    if (saved) {
        ledger.MarkStored();
        return;
    }
    // Tried again at the next minute, but told once; not at all when the
    // settings' own failure was told, which is most often the same folder's.
    if (totalsFailureTold_ || saveFailureTold_) return;
    totalsFailureTold_ = true;
    const std::string text = std::string(kProgramName) + " could not save its traffic totals to " + totalsFile_ +
                             ":\n" + saved.reason + ".";
    if (atExit)
        services_.toolkit.ReportAtExit(kProgramName, text, sessionEnding_);
    else
        services_.toolkit.ShowError(kProgramName, text);
}

}  // namespace hemu
