#pragma once
// Where the strip's layer surface goes: which output, and the margins from
// that output's top-left corner. Pure arithmetic, so that the tests run it
// without a compositor. All values are in logical pixels, the core's own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace hemu::wl {

struct LogicalRect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    bool Contains(std::int32_t px, std::int32_t py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool operator==(const LogicalRect&) const = default;
};

struct OutputArea {
    LogicalRect bounds;
    // Buffer pixels per logical pixel.
    std::int32_t scale = 1;
};

struct LayerPlace {
    std::size_t output = 0;
    // From the output's top-left to the surface's, ring included. With an
    // exclusive zone of 0 the compositor counts them from the part of the
    // output its panels leave free.
    std::int32_t marginLeft = 0, marginTop = 0;
    bool operator==(const LayerPlace&) const = default;
};

// The output under the strip's stored top-left; else the one most of the
// strip lies on. None when no part of the strip is on any output: the
// place the strip is parked at while the session is idle, where it is
// unmapped rather than placed.
std::optional<LayerPlace> PlaceOnOutputs(const std::vector<OutputArea>& outputs, LogicalRect strip,
                                         std::int32_t ring);

// The surface's size: the strip with a ring of `ring` pixels round it.
LogicalRect SurfaceRect(std::int32_t stripWidth, std::int32_t stripHeight, std::int32_t ring);

// The input region of a strip that stepped out of the pointer's way: the
// ring alone, so that clicks in its middle fall through to what is under it
// and the pointer is still seen on its way out. Top, bottom, left, right.
std::vector<LogicalRect> RingRegion(std::int32_t stripWidth, std::int32_t stripHeight, std::int32_t ring);

}  // namespace hemu::wl
