/*
 * Converts between gauge scales in kB/s and scroll-bar positions, and words the scales for the
 * labels. The options dialog places a bar with ScalePosition, then reads it back with
 * ScaleAtPosition both for its labels and on OK. A fast scale between two steps therefore comes
 * back as the next step up: 1300 sits at 1020 and returns as 2500.
 */
#include "dialogs/gauge_scales.h"

#include <algorithm>

#include "common/rounding.h"
#include "dialogs/options_dialog.h"
#include "settings/settings.h"
#include "strip/sampling.h"

namespace hemu {

int ScalePosition(std::int32_t scale) {
    if (scale == kAutomaticScale) return kAutomaticScalePosition;
    if (scale <= kOldScaleTop) return std::max(scale, kLowestScalePosition);
    for (std::size_t k = 0; k < kFastScales.size(); ++k)
        if (scale <= kFastScales[k]) return kOldScaleTop + kScaleStep * static_cast<int>(k + 1);
    return kOldScaleTop + kScaleStep * static_cast<int>(kFastScales.size());
}

std::int32_t ScaleAtPosition(int position) {
    if (position <= kOldScaleTop) return std::max(position, kLowestScalePosition);
    if (position >= kAutomaticScalePosition) return kAutomaticScale;
    // Positions between two steps count as the upper one: 1001 to 1010 give index 0 (1250), and
    // 1011 gives index 1 (2500).
    const auto step = static_cast<std::size_t>((position - kOldScaleTop - 1) / kScaleStep);
    return kFastScales[std::min(step, kFastScales.size() - 1)];
}

std::string ScaleValueText(std::int32_t scale, char decimalMark) {
    if (scale == kAutomaticScale) return "Auto";
    if (scale < 10000) return std::to_string(scale);
    return sampling::RateText(static_cast<float>(scale), decimalMark);
}

std::string ScaleRateText(std::int32_t scale, char decimalMark) {
    if (scale == kAutomaticScale) return "( automatic )";
    if (scale <= kOldScaleTop) return BitRateText(scale, decimalMark);
    // kB/s × 8 is kbit/s; 1000 of those make a megabit.
    const Decimal megabits = Decimal(std::int64_t{scale} * 8).DivideByPow10(3);
    // 1250 gives 10 megabits; 125000 gives exactly 1000, which already reads as 1 gigabit.
    const bool giga = megabits >= 1000;
    const Decimal shown = RoundValue(giga ? megabits.DivideByPow10(3) : megabits, 1, RoundBias::Cut);
    std::string text = shown.ToString();
    std::replace(text.begin(), text.end(), '.', decimalMark);
    return "( " + text + (giga ? "Gbps )" : "Mbps )");
}

}  // namespace hemu
