#pragma once
// Two kinds of pixel on a high-DPI desktop: the window system's device
// pixels, in which it reports windows, work areas and the pointer, and the
// toolkit's pixels, in which the strip is placed and which the twips per
// pixel refer to. Each screen keeps its device top-left in both; inside it a
// toolkit pixel is `factor` device pixels. A backend whose desktop answers
// come in device pixels turns them into toolkit pixels here, so that the
// placement arithmetic sees one pixel space.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/desktop.h"

namespace hemu {

struct ScaledScreen {
    platform::PixelRect device;
    double factor = 1;
};

class PixelSpace {
public:
    explicit PixelSpace(std::vector<ScaledScreen> screens) : screens_(std::move(screens)) {}

    // The screen that holds `device`, else the nearest one; nullptr without
    // screens, when pixels stay as they are.
    const ScaledScreen* ScreenAt(platform::PixelPoint device) const;
    double FactorAt(platform::PixelPoint device) const;

    platform::PixelPoint ToToolkit(platform::PixelPoint device) const;
    // By the screen that holds the rectangle's centre: its size scales by
    // that screen's factor alone.
    platform::PixelRect ToToolkit(const platform::PixelRect& device) const;

private:
    std::vector<ScaledScreen> screens_;
};

}  // namespace hemu
