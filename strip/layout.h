#pragma once
#include <cstdint>

#include "platform/ui.h"

namespace hemu {

// Drawing scale of the strip: units across and down its whole area.
constexpr double kStripScaleWidth = 87;
constexpr double kStripScaleHeight = 18;

// Design geometry the readings are placed against, in twips.
constexpr double kStripWidthTw = 1380;
constexpr double kCpuBoxLeftTw = 345;   // the CPU box, under the memory box
constexpr double kRateBoxLeftTw = 990;  // the send box, over the receive box

// A design position across the strip in drawing units, to the nearest unit.
constexpr std::int16_t UnitsAcross(double twips) {
    return static_cast<std::int16_t>(twips * kStripScaleWidth / kStripWidthTw + 0.5);
}

// An average mark stands at its box's left edge plus the mean bar width.
constexpr std::int16_t kCpuMarkOrigin = UnitsAcross(kCpuBoxLeftTw);
constexpr std::int16_t kRateMarkOrigin = UnitsAcross(kRateBoxLeftTw);
// The CPU mark goes no further into its box than this, however busy the
// machine has been.
constexpr std::int16_t kCpuMarkCap = 15;

// The strip at its design place and in design colours, geometry in twips.
platform::WindowDesc MakeStripDesc();

// Converts every element of `desc` from twips to a user scale, as setting a
// drawing scale on a window does.
void ApplyScale(platform::WindowDesc& desc, double scaleWidth, double scaleHeight);

}  // namespace hemu
