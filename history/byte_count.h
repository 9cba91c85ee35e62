#pragma once
// An amount of traffic as a person reads it: three figures and a unit of
// 1,000, as the strip's rates count them ("980 B", "1.23 KB", "45.6 MB",
// "789 GB").
#include <cstdint>
#include <string>

namespace hemu {

std::string ByteCountText(std::uint64_t bytes, char decimalMark);

}  // namespace hemu
