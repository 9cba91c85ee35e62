#pragma once
// The tray icon's tooltip: the strip's live readings in one line, for when
// the strip itself is out of sight (hidden under the pointer, parked during
// the screen saver).
#include <cstddef>
#include <cstdint>
#include <string>

#include "history/byte_count.h"

namespace hemu {

struct TrayReadings {
    // As the strip shows them: numbers without their unit.
    std::string cpuPercent, memoryPercent, sendRate, receiveRate;
    // The unit of the rates: kilobytes (true) or kilobits per second.
    bool kilobytes = true;
    // The monitored interface's chooser line; empty for none.
    std::string interfaceName;
};

// Today's traffic through the monitored interface, as the tooltip's second
// line tells it: "Today: sent 12.3 MB, received 1.05 GB". The counts grow on
// almost every tick while the figures shown change far less often, so the
// line is kept and built again only when a figure it shows or the day
// changes.
class TodayTrafficLine {
public:
    // Returns whether the line was built again.
    bool Update(std::int32_t day, std::uint64_t sent, std::uint64_t received, char decimalMark);
    // "" until the first Update.
    const std::string& Text() const { return text_; }
    // The text's length in UTF-16 code units.
    std::size_t Units() const { return units_; }

private:
    std::int32_t day_ = 0;
    char decimalMark_ = '.';
    ByteCountSpan sent_, received_;
    std::string text_;
    std::size_t units_ = 0;
};

// The longest tooltip in UTF-16 code units that every notification area
// takes whole: Windows' szTip holds 128 with its terminating zero.
inline constexpr std::size_t kTrayTooltipUnits = 127;

// "Hemu — CPU 12 %, memory 40 %, send 1.20 KB/s, receive 30.0 KB/s (eth0)",
// within kTrayTooltipUnits: a long interface name is shortened in its middle
// to make room, and left out when even its ends do not fit. Without an
// interface the rates are left out. With one, today's traffic follows on a
// line of its own, unless `today` is empty, and the first line makes room for
// it within the limit.
std::string TrayTooltipText(const TrayReadings& readings, const TodayTrafficLine& today);

// The length of UTF-8 text in UTF-16 code units.
std::size_t Utf16Units(const std::string& utf8);

}  // namespace hemu
