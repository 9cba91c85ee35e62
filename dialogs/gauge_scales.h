#pragma once
// The positions of the options dialog's two gauge-scale bars. Up to 1000
// the position is the scale in kB/s, as the bar always had it (so every
// stored scale of the old range opens and goes back unchanged); above that
// it climbs in steps of 10 through round link speeds up to 10 Gbit/s, and
// its top is the automatic scale.
#include <array>
#include <cstdint>
#include <string>

namespace hemu {

// kB/s: 10, 20, 50, 100, 200 and 500 Mbit/s, 1, 2, 5 and 10 Gbit/s.
inline constexpr std::array<std::int32_t, 10> kFastScales{1250,   2500,   6250,   12500,  25000,
                                                          62500, 125000, 250000, 625000, 1250000};
inline constexpr int kLowestScalePosition = 10;
inline constexpr int kOldScaleTop = 1000;
inline constexpr int kScaleStep = 10;
inline constexpr int kAutomaticScalePosition =
    kOldScaleTop + kScaleStep * (static_cast<int>(kFastScales.size()) + 1);

// The position that shows a scale in force (kB/s, or kAutomaticScale): the
// scale itself within the old range, kept within the bar; above it the
// smallest step that holds the scale.
int ScalePosition(std::int32_t scale);
// The scale a position stands for (kB/s, or kAutomaticScale).
std::int32_t ScaleAtPosition(int position);

// The value label: the number (four glyphs at most, as on the strip) or
// "Auto".
std::string ScaleValueText(std::int32_t scale, char decimalMark);
// The bit-rate label: the old range as it always read ("( 80Kbps )",
// "( 7.9Mbps )"), the fast steps in decimal megabits and gigabits
// ("( 10Mbps )", "( 1Gbps )"), and "( automatic )".
std::string ScaleRateText(std::int32_t scale, char decimalMark);

}  // namespace hemu
