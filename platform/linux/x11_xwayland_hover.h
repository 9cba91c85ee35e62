#pragma once
// The pointer as the hover test needs it under XWayland, where the X server
// sees less than the user does:
// - the compositor puts the strip where it likes (sway centres it), so the
//   pointer is told relative to where the strip really stands, moved to
//   where its description puts it, and the hover zone then lies on the
//   strip the user sees;
// - the X server hears of the pointer only while it is over an X11 window:
//   once it goes on to a native one, its last position stays. A strip that
//   hid because the pointer came is then brought back when the position
//   has not changed for a while (the watchdog); the stuck position counts as
//   away from it until the X server tells of a new one.
// Pure, so that its rules are tested without a display.
#include <cstdint>
#include <optional>

#include "platform/desktop.h"

namespace hemu::qt::x11 {

// How long a hidden strip waits for the pointer to move before it comes back.
inline constexpr std::int64_t kPointerSilenceNs = 1'500'000'000;

class XwaylandHover {
public:
    // `pointer`: the X server's answer, in toolkit pixels. `real` and
    // `described`: the strip's corner where it stands and where its
    // description puts it (empty when not known). `hidden`: whether the
    // strip is hidden now. Returns the pointer for the hover test.
    platform::PixelPoint Answer(platform::PixelPoint pointer, std::optional<platform::PixelPoint> real,
                                std::optional<platform::PixelPoint> described, bool hidden, std::int64_t nowNs) {
        if (stuck_ && !Same(pointer, *stuck_)) stuck_.reset();
        if (!hidden) {
            hiddenSince_.reset();
        } else if (!hiddenSince_ || !Same(pointer, last_)) {
            hiddenSince_ = nowNs;
        } else if (nowNs - *hiddenSince_ >= kPointerSilenceNs) {
            stuck_ = pointer;
        }
        last_ = pointer;
        platform::PixelPoint answer = pointer;
        if (real && described) {
            answer.x = pointer.x - real->x + described->x;
            answer.y = pointer.y - real->y + described->y;
        }
        // Up and left of the strip's corner lies outside every hover zone.
        if (stuck_) return described ? platform::PixelPoint{described->x - kAway, described->y - kAway} : kNowhere;
        return answer;
    }

    // The watchdog has given up on the X server's position.
    bool Stuck() const { return stuck_.has_value(); }

private:
    static constexpr std::int32_t kAway = 64;
    static constexpr platform::PixelPoint kNowhere{-100000, -100000};
    static bool Same(platform::PixelPoint a, platform::PixelPoint b) { return a.x == b.x && a.y == b.y; }

    platform::PixelPoint last_;
    std::optional<std::int64_t> hiddenSince_;
    std::optional<platform::PixelPoint> stuck_;
};

}  // namespace hemu::qt::x11
