#pragma once
// The traffic totals as a file of their own beside the settings file: plain
// text a person can read, one line per interface and local day.
//
//   Hemu traffic totals
//   # day<TAB>bytes sent<TAB>bytes received<TAB>interface
//   2027-01-02	1048576	73400320	eth0
//
// The interface comes last so that its name may hold anything; a backslash,
// a line feed and a carriage return in it are written \\, \n and \r.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "history/traffic_ledger.h"

namespace hemu {

inline constexpr std::string_view kTotalsFileName = "Hemu-traffic.txt";
// Far more than 400 days of a few interfaces.
inline constexpr std::size_t kTotalsFileMaxBytes = 4 * 1024 * 1024;

std::string FormatTotalsFile(const TrafficLedger& ledger);

struct TotalsFileParse {
    TrafficLedger ledger;
    // Empty when the text was whole; else what is wrong and on which line,
    // in words for the user, and the ledger is empty.
    std::string problem;
};
TotalsFileParse ParseTotalsFile(std::string_view text);

// The totals file beside `settingsFile` (the same folder, or the working
// folder for a bare file name).
std::string TotalsFileBeside(const std::string& settingsFile, char separator);

}  // namespace hemu
