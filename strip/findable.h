#pragma once
// Keeps the strip where a user can find it: a strip that shows less than
// its grip on every monitor (a place saved far away, an unplugged monitor, a
// smaller resolution) goes to the nearest place where all of it shows.
#include <optional>
#include <span>

#include "platform/desktop.h"

namespace hemu {

struct TwipsRect {
    double left = 0, top = 0, width = 0, height = 0;
};

struct TwipsPoint {
    double left = 0, top = 0;
};

// Enough of the strip to take hold of: its grip, 7 by 15 pixels at 96 dpi.
inline constexpr double kGripWidthTw = 105;
inline constexpr double kGripHeightTw = 225;

// nullopt when the strip is findable where it stands, or when there is no
// monitor to judge by. Otherwise its new top-left: within the work area of
// the monitor nearest to it, as little away from where it was as can be,
// in whole twips. Monitors are in pixels, at `tpx` and `tpy` twips each.
std::optional<TwipsPoint> FindablePlace(std::span<const platform::Monitor> monitors, const TwipsRect& strip,
                                        double tpx, double tpy);

}  // namespace hemu
