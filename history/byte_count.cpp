#include "history/byte_count.h"

#include <iterator>

namespace hemu {

namespace {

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

// Built by hand: the tray tooltip asks for two of these on every tick.
std::string ByteCountText(std::uint64_t bytes, char decimalMark) {
    std::string text;
    if (bytes < 1000) {
        AppendDigits(text, bytes, 1);
        return text + " B";
    }
    static constexpr const char* kUnits[] = {" KB", " MB", " GB", " TB", " PB", " EB"};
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
    AppendDigits(text, whole, 1);
    if (whole < 100) {
        text += decimalMark;
        if (whole >= 10)
            AppendDigits(text, thousandths / 100, 1);
        else
            AppendDigits(text, thousandths / 10, 2);
    }
    return text + kUnits[step];
}

}  // namespace hemu
