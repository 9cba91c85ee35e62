#pragma once
#include "platform/ui.h"

namespace hemu {

// Drawing scale of the strip: units across and down its whole area.
constexpr double kStripScaleWidth = 87;
constexpr double kStripScaleHeight = 18;

// The strip at its design place and in design colours, geometry in twips.
platform::WindowDesc MakeStripDesc();

// Converts every element of `desc` from twips to a user scale, as setting a
// drawing scale on a window does.
void ApplyScale(platform::WindowDesc& desc, double scaleWidth, double scaleHeight);

}  // namespace hemu
