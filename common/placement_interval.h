#pragma once
#include <cstdint>

namespace hemu {

// How often the placement timer looks for the strip's place while it
// follows the active window, and the pace it keeps for its other duties
// while following is off.
inline constexpr std::int32_t kPlacementIntervalMs = 100;

}  // namespace hemu
