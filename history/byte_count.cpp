#include "history/byte_count.h"

#include <cstdio>
#include <iterator>

namespace hemu {

std::string ByteCountText(std::uint64_t bytes, char decimalMark) {
    if (bytes < 1000) return std::to_string(bytes) + " B";
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    // Whole thousandths of the unit, so that the figures are cut, not
    // rounded up into a unit that was not reached.
    std::uint64_t unit = 1000;
    std::size_t step = 0;
    while (step + 1 < std::size(kUnits) && bytes / unit >= 1000) {
        unit *= 1000;
        ++step;
    }
    const std::uint64_t whole = bytes / unit;
    const std::uint64_t thousandths = (bytes % unit) / (unit / 1000);
    char text[32];
    if (whole >= 100)
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(whole));
    else if (whole >= 10)
        std::snprintf(text, sizeof text, "%llu%c%01llu", static_cast<unsigned long long>(whole), decimalMark,
                      static_cast<unsigned long long>(thousandths / 100));
    else
        std::snprintf(text, sizeof text, "%llu%c%02llu", static_cast<unsigned long long>(whole), decimalMark,
                      static_cast<unsigned long long>(thousandths / 10));
    return std::string(text) + " " + kUnits[step];
}

}  // namespace hemu
