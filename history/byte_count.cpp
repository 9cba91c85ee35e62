#include "history/byte_count.h"

#include <iterator>
#include <limits>

namespace hemu {

namespace {

constexpr const char* kUnits[] = {" KB", " MB", " GB", " TB", " PB", " EB"};

// The unit a count of 1,000 bytes or more is told in: its size in bytes,
// and its place in kUnits.
struct Unit {
    std::uint64_t bytes = 1000;
    std::size_t step = 0;
};

Unit UnitOf(std::uint64_t bytes) {
    Unit unit;
    while (unit.step + 1 < std::size(kUnits) && bytes / unit.bytes >= 1000) {
        unit.bytes *= 1000;
        ++unit.step;
    }
    return unit;
}

void AppendDigits(std::string& text, std::uint64_t value, int digits) {
    char buffer[20];
    int n = 0;
    do {
        buffer[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 || n < digits);
    while (n > 0) text += buffer[--n];
}

}  // namespace

std::string ByteCountText(std::uint64_t bytes, char decimalMark) {
    std::string text;
    if (bytes < 1000) {
        AppendDigits(text, bytes, 1);
        return text + " B";
    }
    const Unit unit = UnitOf(bytes);
    // Whole thousandths of the unit, so that the figures are cut, not
    // rounded up into a unit that was not reached.
    const std::uint64_t whole = bytes / unit.bytes;
    const std::uint64_t thousandths = (bytes % unit.bytes) / (unit.bytes / 1000);
    AppendDigits(text, whole, 1);
    if (whole < 100) {
        text += decimalMark;
        if (whole >= 10)
            AppendDigits(text, thousandths / 100, 1);
        else
            AppendDigits(text, thousandths / 10, 2);
    }
    return text + kUnits[unit.step];
}

ByteCountSpan SameByteCountText(std::uint64_t bytes) {
    if (bytes < 1000) return {bytes, bytes};
    const Unit unit = UnitOf(bytes);
    const std::uint64_t whole = bytes / unit.bytes;
    // The worth of the last figure shown.
    const std::uint64_t figure = whole < 10 ? unit.bytes / 100 : (whole < 100 ? unit.bytes / 10 : unit.bytes);
    const std::uint64_t first = bytes - bytes % figure;
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    return {first, most - first < figure - 1 ? most : first + (figure - 1)};
}

}  // namespace hemu
