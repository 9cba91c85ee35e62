/*
 * Converts device pixels to toolkit pixels: finds the screen under or nearest to a point, then
 * divides the distance from that screen's top-left by its factor. Both conversions and the factor
 * query start from ScreenAt. Without a screen, or with a factor that is not positive, they act as
 * if the scale were 1.
 */
#include "common/pixel_space.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hemu {
namespace {

std::int32_t Round(double v) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // Clamped before the cast, because converting a double beyond the int32 range is undefined.
    return static_cast<std::int32_t>(std::clamp(std::round(v), lo, hi));
}

// The span is half-open: for 0 to 100, p = 100 is already outside with a gap of 1, so a shared
// edge belongs to the screen that starts there.
double Gap(std::int32_t p, std::int32_t low, std::int32_t high) {
    if (p < low) return static_cast<double>(low) - p;
    if (p >= high) return static_cast<double>(p) - high + 1;
    return 0;
}

std::int32_t Along(std::int32_t p, std::int32_t origin, double factor) {
    // With origin 1920 and factor 1.5, p = 2220 becomes 1920 + 300 / 1.5 = 2120.
    return Round(origin + (static_cast<double>(p) - origin) / factor);
}

}  // namespace

const ScaledScreen* PixelSpace::ScreenAt(platform::PixelPoint device) const {
    const ScaledScreen* nearest = nullptr;
    double nearestGap = std::numeric_limits<double>::infinity();
    for (const auto& s : screens_) {
        const double dx = Gap(device.x, s.device.left, s.device.right);
        const double dy = Gap(device.y, s.device.top, s.device.bottom);
        const double gap = dx * dx + dy * dy;
        // Strictly less, so the earlier screen wins a tie.
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = &s;
        }
    }
    return nearest;
}

double PixelSpace::FactorAt(platform::PixelPoint device) const {
    const ScaledScreen* s = ScreenAt(device);
    return s && s->factor > 0 ? s->factor : 1;
}

platform::PixelPoint PixelSpace::ToToolkit(platform::PixelPoint device) const {
    const ScaledScreen* s = ScreenAt(device);
    if (!s || s->factor <= 0) return device;
    return {Along(device.x, s->device.left, s->factor), Along(device.y, s->device.top, s->factor)};
}

platform::PixelRect PixelSpace::ToToolkit(const platform::PixelRect& device) const {
    // Summed in 64 bits, as two large edges could overflow 32.
    const platform::PixelPoint centre{
        static_cast<std::int32_t>((static_cast<std::int64_t>(device.left) + device.right) / 2),
        static_cast<std::int32_t>((static_cast<std::int64_t>(device.top) + device.bottom) / 2)};
    const ScaledScreen* s = ScreenAt(centre);
    if (!s || s->factor <= 0) return device;
    return {Along(device.left, s->device.left, s->factor), Along(device.top, s->device.top, s->factor),
            Along(device.right, s->device.left, s->factor), Along(device.bottom, s->device.top, s->factor)};
}


}  // namespace hemu
