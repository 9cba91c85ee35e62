// Device pixels to the toolkit's pixels, screen by screen.
#include <gtest/gtest.h>

#include <vector>

#include "common/pixel_space.h"

namespace hemu {
namespace {

using platform::PixelPoint;
using platform::PixelRect;

// A 1920 x 1080 screen at 96 dpi and, to its right, a 3840 x 2160 one at
// 192 dpi; their device top-lefts stay as they are in the toolkit's pixels.
const std::vector<ScaledScreen> kMixed{{{0, 0, 1920, 1080}, 1}, {{1920, 0, 5760, 2160}, 2}};

TEST(PixelSpace, PointsAtEachScale) {
    struct Case {
        const char* what;
        std::vector<ScaledScreen> screens;
        PixelPoint device, toolkit;
    };
    const Case cases[] = {
        {"96 dpi: as they are", {{{0, 0, 1280, 1024}, 1}}, {101, 305}, {101, 305}},
        {"144 dpi", {{{0, 0, 1920, 1440}, 1.5}}, {300, 301}, {200, 201}},
        {"192 dpi: an xterm's corner", {{{0, 0, 2560, 1440}, 2}}, {202, 610}, {101, 305}},
        {"192 dpi, an odd pixel to the nearest", {{{0, 0, 2560, 1440}, 2}}, {203, 611}, {102, 306}},
        {"mixed: on the 96-dpi screen", kMixed, {1900, 1000}, {1900, 1000}},
        {"mixed: on the 192-dpi screen, from its own corner", kMixed, {2320, 100}, {2120, 50}},
        {"mixed: low on the 192-dpi screen, below the other one", kMixed, {3000, 2000}, {2460, 1000}},
        {"mixed: left of everything, by the nearest screen", kMixed, {-50, 10}, {-50, 10}},
        {"no screens known: as they are", {}, {777, 888}, {777, 888}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelPoint got = PixelSpace(c.screens).ToToolkit(c.device);
        EXPECT_EQ(got.x, c.toolkit.x);
        EXPECT_EQ(got.y, c.toolkit.y);
    }
}

TEST(PixelSpace, RectanglesAndLengths) {
    struct Case {
        const char* what;
        std::vector<ScaledScreen> screens;
        PixelRect device, toolkit;
    };
    const Case cases[] = {
        {"a 192-dpi screen's work area below a 48-pixel panel", {{{0, 0, 2560, 1440}, 2}}, {0, 48, 2560, 1440},
         {0, 24, 1280, 720}},
        {"144 dpi: 1366 across rounds to the nearest", {{{0, 0, 1366, 768}, 1.5}}, {0, 0, 1366, 768},
         {0, 0, 911, 512}},
        {"mixed: the 192-dpi screen itself", kMixed, {1920, 0, 5760, 2160}, {1920, 0, 3840, 1080}},
        {"mixed: a window on it", kMixed, {2020, 200, 2820, 800}, {1970, 100, 2370, 400}},
        {"mixed: a window across both, by its centre's screen", kMixed, {1800, 0, 2200, 300}, {1860, 0, 2060, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelRect got = PixelSpace(c.screens).ToToolkit(c.device);
        EXPECT_EQ(got, c.toolkit) << got.left << " " << got.top << " " << got.right << " " << got.bottom;
    }
    const PixelSpace mixed(kMixed);
    EXPECT_EQ(mixed.FactorAt({100, 100}), 1) << "a caption's factor on the 96-dpi screen";
    EXPECT_EQ(mixed.FactorAt({3000, 100}), 2) << "on the 192-dpi screen";
    EXPECT_EQ(PixelSpace({}).FactorAt({0, 0}), 1) << "no screens";
}

}  // namespace
}  // namespace hemu
