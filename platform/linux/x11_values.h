#pragma once
// Property values that any client can set on its own windows or on the
// root (frame extents, the work area, the current desktop), brought into a
// range in which the geometry arithmetic on them cannot overflow. No X
// header: the values arrive as Xlib hands 32-bit items over, in longs.
#include <algorithm>
#include <cstdint>

namespace hemu::qt::x11 {

// Far beyond any screen, and small enough that sums and differences of a
// few such values and window coordinates stay well inside 32 bits.
inline constexpr std::int32_t kPropertyLimit = 1 << 24;

// A 32-bit property item as the signed number its low 32 bits make (Xlib
// may or may not have sign-extended it), held to ±kPropertyLimit.
constexpr std::int32_t PropertyCoordinate(unsigned long item) {
    const auto low = static_cast<std::uint32_t>(item & 0xFFFFFFFFul);
    const auto value = static_cast<std::int64_t>(static_cast<std::int32_t>(low));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -kPropertyLimit, kPropertyLimit));
}

// A size, a frame extent or a count: as PropertyCoordinate, never below 0.
constexpr std::int32_t PropertyLength(unsigned long item) { return std::max(0, PropertyCoordinate(item)); }

}  // namespace hemu::qt::x11
