#include "platform/linux/wayland/hover_tracker.h"

#include <algorithm>
#include <cmath>

namespace hemu::wl {

HoverTracker::HoverTracker(std::int32_t stripWidth, std::int32_t stripHeight, std::int32_t ring)
    : width_(stripWidth), height_(stripHeight), ring_(ring) {}

void HoverTracker::At(double sx, double sy) {
    position_ = StripPoint{static_cast<std::int32_t>(std::floor(sx)) - ring_,
                           static_cast<std::int32_t>(std::floor(sy)) - ring_};
    // Any sign of the pointer starts the quiet spell again; one seen while
    // probing puts the ring back.
    if (hidden_) watch_ = Watch::Ring;
}

void HoverTracker::Enter(double sx, double sy) { At(sx, sy); }
void HoverTracker::Motion(double sx, double sy) { At(sx, sy); }

void HoverTracker::Leave() {
    if (!position_) return;
    // Last seen on the inner half of the ring (or inside): gone into the
    // hole the ring leaves, which takes no input. Else out of reach.
    const std::int32_t half = ring_ / 2;
    const StripPoint p = *position_;
    const bool inwards =
        hidden_ && p.x >= -half && p.x < width_ + half && p.y >= -half && p.y < height_ + half;
    if (inwards) {
        position_ = StripPoint{std::clamp(p.x, 0, width_ - 1), std::clamp(p.y, 0, height_ - 1)};
        watch_ = Watch::Ring;
    } else {
        position_.reset();
    }
}

void HoverTracker::SetHidden(bool hidden) {
    hidden_ = hidden;
    watch_ = hidden ? Watch::Ring : Watch::Off;
}

Watch HoverTracker::Expire() {
    switch (watch_) {
        case Watch::Ring:
            watch_ = Watch::Probe;
            break;
        case Watch::Probe:
            position_.reset();
            watch_ = Watch::Off;
            break;
        case Watch::Off:
            break;
    }
    return watch_;
}

}  // namespace hemu::wl
