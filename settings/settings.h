#pragma once
// The program's settings as one value. The application owns the live copy;
// the options dialog edits a copy of `options` and hands it back; start-up
// fills it from the settings file and the saves write it back.
#include <cstdint>
#include <string>

#include "common/placement_interval.h"

namespace hemu {

// 0x00BBGGRR, as the platform's colours.
struct StripColours {
    std::int32_t background = 0;
    std::int32_t send = 0;
    std::int32_t receive = 0;
    std::int32_t cpu = 0;
    std::int32_t memory = 0;
    std::int32_t text = 0;

    friend bool operator==(const StripColours&, const StripColours&) = default;
};

// A gauge's scale: kB/s from 10 to kHighestScale, or automatic.
inline constexpr std::int32_t kAutomaticScale = 0;  // the highest rate of the last minute
inline constexpr std::int32_t kHighestScale = 1'250'000;  // kB/s: 10 Gbit/s

// The value the old key ("sendVol", "receVol") stores for a full scale, so
// that a copy of the program that knows only that key reads the nearest it
// can show: the scale within 10 to 1000, else that range's end.
constexpr std::int16_t OldKeyScale(std::int32_t fullScale) {
    if (fullScale == kAutomaticScale) return 1000;
    return static_cast<std::int16_t>(fullScale < 10 ? 10 : (fullScale > 1000 ? 1000 : fullScale));
}

// What the options dialog shows and changes.
struct Options {
    // The send rate (kB/s) at which the send bar is 15 units long, or
    // kAutomaticScale; the same for the receive bar.
    std::int32_t sendScale = 0;
    std::int32_t receiveScale = 0;
    // Highest slot index of the averaging ring, which has one slot more
    // than this: the dialog shows the slot count.
    std::int16_t averageLastSlot = 0;
    std::int16_t unitFactor = 0;  // 1 shows kilobytes per second, 8 kilobits
    std::int16_t offsetX = 0;     // pixels added across when following a normal window
    std::int16_t offsetY = 0;     // pixels added down when following a normal window
    // 0 stops sampling: an interval list with nothing selected gives that.
    std::int32_t samplingIntervalMs = 0;
    StripColours colours;

    bool ShowsKilobytes() const { return unitFactor == 1; }

    friend bool operator==(const Options&, const Options&) = default;
};

struct Settings {
    Options options;
    // The strip's place in twips: where the window system reported it moved
    // (a drag, the window manager) or the program itself placed it.
    double leftTw = 0;
    double topTw = 0;
    // Follow the active window.
    bool chase = true;
    // The placement timer's interval from start-up until the options dialog
    // next closes: the one "Time1" names when it is 1 or more (the program
    // itself only writes 100 or 0).
    std::int32_t startPlacementIntervalMs = kPlacementIntervalMs;
    bool trayIcon = false;
    // Hide the strip while a full-screen window is active on its monitor.
    bool hideInFullScreen = true;
    // The chooser line (the position in the interface list) whose rates are
    // shown; -1 for none. The one record of the choice: the chooser shows it
    // and reports the user's picks.
    std::int16_t interfacePosition = -1;
    // The name of the monitored interface (its chooser line without the
    // down mark), which finds it again when it has moved in the list or was
    // made anew; "" when none is known.
    std::string interfaceName;
};

}  // namespace hemu
