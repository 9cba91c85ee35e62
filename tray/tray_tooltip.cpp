#include "tray/tray_tooltip.h"

#include <string_view>

namespace hemu {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // "…"

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Units of the UTF-8 sequence starting with `lead`: a four-byte one is a
// surrogate pair.
std::size_t UnitsOf(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }

// The first characters of `text` that fit in `units`, never half a character.
std::string_view Head(std::string_view text, std::size_t units) {
    std::size_t used = 0, i = 0;
    while (i < text.size()) {
        const std::size_t n = UnitsOf(static_cast<unsigned char>(text[i]));
        if (used + n > units) break;
        used += n;
        ++i;
        while (i < text.size() && IsContinuation(static_cast<unsigned char>(text[i]))) ++i;
    }
    return text.substr(0, i);
}

// The last characters of `text` that fit in `units`.
std::string_view Tail(std::string_view text, std::size_t units) {
    std::size_t used = 0, i = text.size();
    while (i > 0) {
        std::size_t start = i - 1;
        while (start > 0 && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
        const std::size_t n = UnitsOf(static_cast<unsigned char>(text[start]));
        if (used + n > units) break;
        used += n;
        i = start;
    }
    return text.substr(i);
}

}  // namespace

std::size_t Utf16Units(const std::string& utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (!IsContinuation(b)) units += UnitsOf(b);
    }
    return units;
}

namespace {

std::string ReadingsLine(const TrayReadings& r, std::size_t limit) {
    std::string text = "Hemu \xE2\x80\x94 CPU " + r.cpuPercent + " %, memory " + r.memoryPercent + " %";
    if (r.interfaceName.empty()) return std::string(Head(text, limit));
    const std::string unit = r.kilobytes ? " KB/s" : " Kbps";
    text += ", send " + r.sendRate + unit + ", receive " + r.receiveRate + unit;
    const std::size_t used = Utf16Units(text) + 3;  // " (" and ")"
    if (used >= limit) return std::string(Head(text, limit));
    const std::size_t room = limit - used;
    std::string name = r.interfaceName;
    if (Utf16Units(name) > room) {
        // Both ends of a name usually tell interfaces apart; at least one
        // character each side of the ellipsis, or no name at all.
        if (room < 3) return text;
        const std::size_t keep = room - 1;
        name = std::string(Head(name, keep - keep / 2)) + std::string(kEllipsis) +
               std::string(Tail(name, keep / 2));
    }
    return text + " (" + name + ")";
}

}  // namespace

bool TodayTrafficLine::Update(std::int32_t day, std::uint64_t sent, std::uint64_t received, char decimalMark) {
    if (!text_.empty() && day == day_ && decimalMark == decimalMark_ && sent_.Holds(sent) && received_.Holds(received))
        return false;
    day_ = day;
    decimalMark_ = decimalMark;
    sent_ = SameByteCountText(sent);
    received_ = SameByteCountText(received);
    text_ = "Today: sent " + ByteCountText(sent, decimalMark) + ", received " + ByteCountText(received, decimalMark);
    units_ = Utf16Units(text_);
    return true;
}

std::string TrayTooltipText(const TrayReadings& r, const TodayTrafficLine& today) {
    if (r.interfaceName.empty() || today.Text().empty()) return ReadingsLine(r, kTrayTooltipUnits);
    // The line break is one unit more.
    std::string text = ReadingsLine(r, kTrayTooltipUnits - today.Units() - 1);
    text += '\n';
    text += today.Text();
    return text;
}

}  // namespace hemu
