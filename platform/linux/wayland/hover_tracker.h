#pragma once
// Where the pointer is, as far as the strip's own surface can tell. A
// Wayland client learns of the pointer only while it is over one of its
// surfaces, so the strip hears of it on itself and on a thin ring round
// itself; once it has stepped out of the way, on the ring alone.
//
// A pointer that leaves the ring inwards is taken to be still over the
// strip. One that jumps (a warp, a fast flick over the ring) is not seen
// at all, so while the strip is out of the way a watchdog runs: after a
// quiet spell the whole surface takes input again (a probe, still
// transparent), and when that hears nothing either, the pointer is taken
// to be gone.
#include <cstdint>
#include <optional>

namespace hemu::wl {

struct StripPoint {
    std::int32_t x = 0, y = 0;
    bool operator==(const StripPoint&) const = default;
};

enum class Watch {
    Off,    // the strip is shown: enter and leave tell everything
    Ring,   // out of the way, input on the ring only
    Probe,  // out of the way, input on the whole surface for a moment
};

// Quiet spells of the watchdog's two stages.
inline constexpr int kRingQuietMs = 1000;
inline constexpr int kProbeQuietMs = 750;

class HoverTracker {
public:
    HoverTracker(std::int32_t stripWidth, std::int32_t stripHeight, std::int32_t ring);

    // Surface-local positions, ring included.
    void Enter(double sx, double sy);
    void Motion(double sx, double sy);
    void Leave();
    // The strip stepped out of the pointer's way (true) or came back.
    void SetHidden(bool hidden);
    // The current stage's quiet spell ran out; the stage after it.
    Watch Expire();

    Watch Stage() const { return watch_; }
    // Relative to the strip's top-left; none when the pointer is not on or
    // next to the strip.
    std::optional<StripPoint> Position() const { return position_; }

private:
    void At(double sx, double sy);

    std::int32_t width_, height_, ring_;
    std::optional<StripPoint> position_;
    bool hidden_ = false;
    Watch watch_ = Watch::Off;
};

}  // namespace hemu::wl
