#include "strip/findable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hemu {
namespace {

struct Span {
    double low = 0, high = 0;
};

Span Across(const platform::PixelRect& r, double tpx) { return {tpx * r.left, tpx * r.right}; }
Span Down(const platform::PixelRect& r, double tpy) { return {tpy * r.top, tpy * r.bottom}; }

double Overlap(Span a, Span b) { return std::min(a.high, b.high) - std::max(a.low, b.low); }

// How far apart two spans are; 0 when they touch or overlap.
double Gap(Span a, Span b) { return std::max({0.0, b.low - a.high, a.low - b.high}); }

// The start nearest to `start` that puts `length` inside `area`; the area's
// start when it is too short for it.
double Within(double start, double length, Span area) {
    const double last = area.high - length;
    if (last <= area.low) return area.low;
    return std::clamp(start, area.low, last);
}

// A far-away value must not turn into a huge or undefined sum below.
double Finite(double v) {
    constexpr double limit = 1e12;
    return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0;
}

}  // namespace

std::optional<TwipsPoint> FindablePlace(std::span<const platform::Monitor> monitors, const TwipsRect& strip,
                                        double tpx, double tpy) {
    if (monitors.empty()) return std::nullopt;
    const Span across{Finite(strip.left), Finite(strip.left) + strip.width};
    const Span down{Finite(strip.top), Finite(strip.top) + strip.height};

    for (const auto& m : monitors) {
        if (Overlap(across, Across(m.bounds, tpx)) >= std::min(kGripWidthTw, strip.width) &&
            Overlap(down, Down(m.bounds, tpy)) >= std::min(kGripHeightTw, strip.height))
            return std::nullopt;
    }

    // The first of equally near monitors wins: the primary one.
    const platform::Monitor* nearest = nullptr;
    double nearestGap = std::numeric_limits<double>::infinity();
    for (const auto& m : monitors) {
        const double dx = Gap(across, Across(m.bounds, tpx));
        const double dy = Gap(down, Down(m.bounds, tpy));
        const double gap = dx * dx + dy * dy;
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = &m;
        }
    }
    // A monitor whose work area is empty or off the monitor still has its
    // whole face to offer.
    platform::PixelRect area = nearest->work;
    if (area.right <= area.left || area.bottom <= area.top) area = nearest->bounds;
    return TwipsPoint{std::round(Within(across.low, strip.width, Across(area, tpx))),
                      std::round(Within(down.low, strip.height, Down(area, tpy)))};
}

}  // namespace hemu
