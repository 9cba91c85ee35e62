#pragma once
// An amount of traffic as a person reads it: three figures and a unit of
// 1,000, as the strip's rates count them ("980 B", "1.23 KB", "45.6 MB",
// "789 GB").
#include <cstdint>
#include <string>

namespace hemu {

std::string ByteCountText(std::uint64_t bytes, char decimalMark);

// The counts that read as one text, both ends included: the figures are
// cut, so a text stands for every count from the one it names up to the
// next text's.
struct ByteCountSpan {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    bool Holds(std::uint64_t bytes) const { return bytes >= first && bytes <= last; }
};
// The counts whose ByteCountText is that of `bytes`.
ByteCountSpan SameByteCountText(std::uint64_t bytes);

}  // namespace hemu
