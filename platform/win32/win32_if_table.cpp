#include "platform/win32/win32_if_table.h"

#include <algorithm>
#include <array>

namespace hemu::win32 {

platform::IfKind KindOfIfType(std::uint32_t dwType) {
    using platform::IfKind;
    switch (dwType) {
        case kIfTypeEthernet:
            return IfKind::Ethernet;
        case kIfTypeWireless:
            return IfKind::Wireless;
        case kIfTypeLoopback:
            return IfKind::Loopback;
        case kIfTypePpp:
            return IfKind::Ppp;
        case kIfTypeTunnel:
            return IfKind::Tunnel;
        default:
            return IfKind::Other;
    }
}

bool IsUpOperStatus(std::uint32_t dwOperStatus) {
    return dwOperStatus == kIfOperConnected || dwOperStatus == kIfOperOperational;
}

namespace {

// Cuts UTF-8 text after `count` code points (a lead byte starts each one).
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0u) != 0x80u) {
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

// The DWORD at `offset`, which the caller has checked lies inside `bytes`.
std::uint32_t DwordAt(std::span<const std::byte> bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) value = (value << 8) | std::to_integer<std::uint32_t>(bytes[offset + i]);
    return value;
}

}  // namespace

std::string DescriptionText(std::span<const std::byte> descr, std::uint32_t descrLen, const AnsiToUtf8& toUtf8) {
    std::string line = FirstCharacters(toUtf8(descr), descrLen);
    // A dwDescrLen that counts the terminating zero (or a cut that runs into
    // the zero padding) would otherwise leave zero characters in the line,
    // which neither list control shows and which no name comparison expects.
    const auto zero = line.find('\0');
    if (zero != std::string::npos) line.erase(zero);
    return line;
}

std::vector<platform::IfInfo> ParseIfTable(std::span<const std::byte> table, const AnsiToUtf8& toUtf8) {
    std::vector<platform::IfInfo> rows;
    if (table.size() < kTableHeaderSize) return rows;
    // The count is a signed Long to the caller of GetIfTable.
    const auto claimed = static_cast<std::int32_t>(DwordAt(table, 0));
    if (claimed <= 0) return rows;
    const std::size_t present = (table.size() - kTableHeaderSize) / ifrow::kSize;
    const std::size_t n = std::min({static_cast<std::size_t>(claimed), present, platform::kMostInterfaces});
    rows.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const auto row = table.subspan(IfTableRowOffset(k), ifrow::kSize);
        platform::IfInfo info;
        info.index = DwordAt(row, ifrow::kIndex);
        info.kind = KindOfIfType(DwordAt(row, ifrow::kType));
        info.up = IsUpOperStatus(DwordAt(row, ifrow::kOperStatus));
        info.name = DescriptionText(row.subspan(ifrow::kDescr, ifrow::kDescrSize), DwordAt(row, ifrow::kDescrLen), toUtf8);
        rows.push_back(std::move(info));
    }
    return rows;
}

std::optional<std::vector<std::byte>> ReadIfTable(const GetIfTableCall& getIfTable) {
    std::array<std::byte, 1> probe{};
    std::uint32_t size = 0;
    if (getIfTable(probe, size) == kNoError) return std::nullopt;
    // An absurd size would be an allocation the chooser could never use.
    if (size == 0 || size > kLargestIfTable) return std::nullopt;

    std::vector<std::byte> buffer(size, std::byte{0});
    std::uint32_t filled = size;
    if (getIfTable(buffer, filled) != kNoError) return std::nullopt;
    buffer.resize(std::min<std::size_t>(buffer.size(), filled));
    return buffer;
}

}  // namespace hemu::win32
