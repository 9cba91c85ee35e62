#include "platform/linux/wayland/layer_place.h"

#include <algorithm>

namespace hemu::wl {
namespace {

std::int64_t Overlap(const LogicalRect& a, const LogicalRect& b) {
    const std::int64_t w = std::int64_t{std::min(a.x + a.width, b.x + b.width)} - std::max(a.x, b.x);
    const std::int64_t h = std::int64_t{std::min(a.y + a.height, b.y + b.height)} - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

std::optional<LayerPlace> PlaceOnOutputs(const std::vector<OutputArea>& outputs, LogicalRect strip,
                                         std::int32_t ring) {
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < outputs.size() && !chosen; ++i)
        if (outputs[i].bounds.Contains(strip.x, strip.y)) chosen = i;
    if (!chosen) {
        std::int64_t most = 0;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const std::int64_t o = Overlap(outputs[i].bounds, strip);
            if (o > most) {
                most = o;
                chosen = i;
            }
        }
    }
    if (!chosen) return std::nullopt;
    const LogicalRect& b = outputs[*chosen].bounds;
    return LayerPlace{*chosen, strip.x - b.x - ring, strip.y - b.y - ring};
}

LogicalRect SurfaceRect(std::int32_t stripWidth, std::int32_t stripHeight, std::int32_t ring) {
    return {0, 0, stripWidth + 2 * ring, stripHeight + 2 * ring};
}

std::vector<LogicalRect> RingRegion(std::int32_t stripWidth, std::int32_t stripHeight, std::int32_t ring) {
    const LogicalRect s = SurfaceRect(stripWidth, stripHeight, ring);
    return {{0, 0, s.width, ring},
            {0, s.height - ring, s.width, ring},
            {0, ring, ring, stripHeight},
            {s.width - ring, ring, ring, stripHeight}};
}

}  // namespace hemu::wl
