#ifndef _WIN32
// The pointer for the hover test under XWayland: moved from where the strip
// stands to where its description puts it, and given up on once it stops
// moving while the strip is hidden.
#include "platform/linux/x11_xwayland_hover.h"

#include <gtest/gtest.h>

namespace {

using hemu::platform::PixelPoint;
using hemu::qt::x11::kPointerSilenceNs;
using hemu::qt::x11::XwaylandHover;

constexpr PixelPoint kReal{466, 359};       // where sway centred the strip
constexpr PixelPoint kDescribed{100, 100};  // where its description puts it

bool Eq(PixelPoint a, PixelPoint b) { return a.x == b.x && a.y == b.y; }

TEST(XwaylandHover, PointerIsToldRelativeToTheStripsRealPlace) {
    XwaylandHover hover;
    EXPECT_TRUE(Eq(hover.Answer({480, 365}, kReal, kDescribed, false, 0), {114, 106}));
    // The stored place itself is no longer the strip.
    EXPECT_TRUE(Eq(hover.Answer({110, 105}, kReal, kDescribed, false, 1), {-256, -154}));
    // Without the strip's places the X server's answer stands.
    EXPECT_TRUE(Eq(hover.Answer({480, 365}, std::nullopt, kDescribed, false, 2), {480, 365}));
}

TEST(XwaylandHover, HiddenStripComesBackOnceThePointerStopsTelling) {
    XwaylandHover hover;
    const PixelPoint on{480, 365};
    std::int64_t t = 1'000;
    EXPECT_TRUE(Eq(hover.Answer(on, kReal, kDescribed, false, t), {114, 106}));
    // Hidden by the hover; the X server's pointer then stops where it was.
    EXPECT_TRUE(Eq(hover.Answer(on, kReal, kDescribed, true, t += 100'000'000), {114, 106}));
    EXPECT_TRUE(Eq(hover.Answer(on, kReal, kDescribed, true, t += kPointerSilenceNs - 1), {114, 106}));
    EXPECT_FALSE(hover.Stuck());
    const PixelPoint away = hover.Answer(on, kReal, kDescribed, true, t += 1);
    EXPECT_TRUE(hover.Stuck());
    EXPECT_LT(away.x, kDescribed.x);
    EXPECT_LT(away.y, kDescribed.y);
    // Shown again, the same stuck position still counts as away...
    EXPECT_TRUE(Eq(hover.Answer(on, kReal, kDescribed, false, t += 100'000'000), away));
    // ...until the X server tells of a new one.
    EXPECT_TRUE(Eq(hover.Answer({481, 365}, kReal, kDescribed, false, t += 100'000'000), {115, 106}));
    EXPECT_FALSE(hover.Stuck());
}

TEST(XwaylandHover, AMovingPointerKeepsTheStripHidden) {
    XwaylandHover hover;
    std::int64_t t = 0;
    // Each reading differs from the last: the watchdog never fires.
    for (int i = 0; i < 20; ++i) {
        const PixelPoint p{470 + i % 2, 362};
        const PixelPoint answer = hover.Answer(p, kReal, kDescribed, true, t += kPointerSilenceNs / 2);
        EXPECT_TRUE(Eq(answer, {p.x - kReal.x + kDescribed.x, 103})) << i;
    }
    EXPECT_FALSE(hover.Stuck());
}

}  // namespace
#endif
