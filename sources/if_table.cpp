/*
 * Decodes interface rows from the platform's byte buffers, names them for the chooser, picks the
 * row to start with and reads the counters of a single interface. ReadIfTable fetches the buffer
 * and ParseIfTable cuts it into rows; LoadInterfaceList then turns those rows into list lines. A
 * position means the same thing in the row vector and in the list, so both have to keep the same
 * order.
 */
#include "sources/if_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace hemu {

std::optional<std::uint32_t> ReadU32(std::span<const std::byte> buffer, std::size_t offset) {
    // The offset is compared first so that the unsigned subtraction cannot wrap; testing offset +
    // 4 against the size could overflow for a huge offset.
    if (offset > buffer.size() || buffer.size() - offset < 4) return std::nullopt;
    std::array<unsigned char, 4> b{};
    std::memcpy(b.data(), buffer.data() + offset, b.size());
    // Assembling by shifts gives the same value on any host byte order: the bytes 01 02 00 00 read
    // as 513.
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

bool WriteU32(std::span<std::byte> buffer, std::size_t offset, std::uint32_t value) {
    if (offset > buffer.size() || buffer.size() - offset < 4) return false;
    const std::array<unsigned char, 4> b{
        static_cast<unsigned char>(value & 0xFFu), static_cast<unsigned char>((value >> 8) & 0xFFu),
        static_cast<unsigned char>((value >> 16) & 0xFFu), static_cast<unsigned char>((value >> 24) & 0xFFu)};
    std::memcpy(buffer.data() + offset, b.data(), b.size());
    return true;
}

// Field offsets are constants inside the row, so these reads cannot miss.
std::uint32_t IfRow::Get(std::size_t offset) const { return ReadU32(bytes_, offset).value_or(0); }
void IfRow::Put(std::size_t offset, std::uint32_t v) { WriteU32(bytes_, offset, v); }

void IfRow::SetDescr(std::span<const std::byte> descr) {
    const std::size_t n = std::min(descr.size(), ifrow::kDescrSize);
    // Clearing the whole field first keeps the tail of a longer earlier description from showing
    // behind a shorter new one.
    std::fill_n(bytes_.begin() + ifrow::kDescr, ifrow::kDescrSize, std::byte{0});
    if (n > 0) std::memcpy(bytes_.data() + ifrow::kDescr, descr.data(), n);
}

std::vector<IfRow> ParseIfTable(std::span<const std::byte> table) {
    std::vector<IfRow> rows;
    const auto count = ReadU32(table, 0);
    // A missing count also means fewer than four bytes, so past this point the header size can be
    // subtracted from the table size without wrapping.
    if (!count) return rows;
    // The count is a signed Long to the caller of GetIfTable.
    const auto claimed = static_cast<std::int32_t>(*count);
    if (claimed <= 0) return rows;
    // Integer division drops a partial last row: 2000 bytes hold (2000 - 4) / 860 = 2 rows, even
    // when the count claims 3.
    const std::size_t present = (table.size() - kIfTableHeaderSize) / platform::kIfRowSize;
    const std::size_t n = std::min({static_cast<std::size_t>(claimed), present, kMaxIfRows});
    rows.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        platform::IfRowBytes bytes;
        std::memcpy(bytes.data(), table.data() + IfTableRowOffset(k), bytes.size());
        rows.emplace_back(bytes);
    }
    return rows;
}

std::optional<std::vector<IfRow>> ReadIfTable(platform::IfSource& source) {
    std::array<std::byte, 1> probe{};
    std::uint32_t size = 0;
    if (source.GetIfTable(probe, size) == platform::kNoError) return std::nullopt;
    // An absurd size would be an allocation the chooser could never use.
    if (size == 0 || size > kMaxIfTableSize) return std::nullopt;

    std::vector<std::byte> buffer(size, std::byte{0});
    std::uint32_t filled = size;
    // No third attempt when the table grew in between: the call then fails.
    if (source.GetIfTable(buffer, filled) != platform::kNoError) return std::nullopt;
    // The second call may report less than the buffer holds, and then the unused tail is not
    // parsed; a larger figure is capped at the buffer's own size.
    const std::size_t valid = std::min<std::size_t>(buffer.size(), filled);
    return ParseIfTable(std::span<const std::byte>(buffer).first(valid));
}

namespace {

// Cuts UTF-8 text after `count` code points (a lead byte starts each one).
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes have the form 10xxxxxx, so they are passed over without being
        // counted.
        if ((c & 0xC0u) != 0x80u) {
            // Cutting at the next lead byte keeps the last character whole: with count 1, the
            // bytes C3 A9 31 give C3 A9.
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

}  // namespace

std::string ChooserLine(const IfRow& row, const platform::IfSource& source) {
    std::string line = FirstCharacters(source.AnsiToText(row.Descr()), row.DescrLen());
    // A dwDescrLen that counts the terminating zero (or a cut that runs into
    // the zero padding) would otherwise leave zero characters in the line,
    // which neither list control shows and which no name comparison expects.
    const auto zero = line.find('\0');
    if (zero != std::string::npos) line.erase(zero);
    return line;
}

bool IsUp(const IfRow& row) {
    const std::uint32_t status = row.OperStatus();
    return status == kIfOperConnected || status == kIfOperOperational;
}

std::string ChooserListLine(const IfRow& row, const platform::IfSource& source) {
    std::string line = ChooserLine(row, source);
    // The mark is added here and not in ChooserLine, so a name lookup still matches an interface
    // that has gone down.
    if (!IsUp(row)) line += kDownMark;
    return line;
}

namespace {

// ParseIfTable keeps at most kMaxIfRows rows, so every position found fits.
template <typename Pred>
std::int16_t FirstRow(const std::vector<IfRow>& interfaces, Pred pred) {
    // Callers may pass a vector that did not come from ParseIfTable; the cap keeps the cast to 16
    // bits in range for those too.
    const std::size_t n = std::min(interfaces.size(), kMaxIfRows);
    for (std::size_t k = 0; k < n; ++k)
        if (pred(interfaces[k])) return static_cast<std::int16_t>(k);
    return -1;
}

}  // namespace

std::int16_t FindInterfaceByName(const std::vector<IfRow>& interfaces, const platform::IfSource& source,
                                 std::string_view name) {
    // Without this check an empty name would match the first row whose description is empty.
    if (name.empty()) return -1;
    return FirstRow(interfaces, [&](const IfRow& row) { return ChooserLine(row, source) == name; });
}

std::int16_t FirstEthernetRow(const std::vector<IfRow>& interfaces) {
    return FirstRow(interfaces, [](const IfRow& row) { return row.Type() == kIfTypeEthernet; });
}

std::int16_t FirstRunInterface(const std::vector<IfRow>& interfaces, std::optional<std::uint32_t> defaultRouteIndex) {
    if (defaultRouteIndex) {
        const auto k = FirstRow(interfaces, [&](const IfRow& row) { return row.Index() == *defaultRouteIndex; });
        // A default route whose index is not in the table falls through to the next choice.
        if (k >= 0) return k;
    }
    if (const auto k = FirstRow(interfaces, [](const IfRow& row) { return IsUp(row) && row.Type() != kIfTypeLoopback; });
        k >= 0)
        return k;
    if (const auto k = FirstEthernetRow(interfaces); k >= 0) return k;
    return interfaces.empty() ? std::int16_t{-1} : std::int16_t{0};
}

std::int16_t LoadInterfaceList(platform::IfSource& source, std::vector<IfRow>& interfaces,
                               ChooserList& list) {
    // After a failed or empty read the list below is rebuilt from the rows already held, so list
    // and vector still agree.
    if (auto rows = ReadIfTable(source); rows && !rows->empty()) interfaces = std::move(*rows);

    list.Clear();
    for (const IfRow& row : interfaces) list.AddItem(ChooserListLine(row, source));

    const std::int16_t position = FirstEthernetRow(interfaces);
    // With no Ethernet row the selection stays at the -1 that Clear left. Selecting has to follow
    // the filling, since the position refers to an added line.
    if (position >= 0) list.SetListIndex(position);
    return position;
}

IfEntryReading ReadIfEntry(platform::IfSource& source, std::uint32_t dwIndex) {
    IfEntryReading reading;
    reading.row.SetIndex(dwIndex);
    reading.result = source.GetIfEntry(reading.row.Bytes());
    if (!reading.Ok()) {
        reading.row = IfRow{};
        reading.row.SetIndex(dwIndex);
    }
    return reading;
}

IfCountersReading ReadIfCounters(platform::IfSource& source, std::uint32_t dwIndex) {
    IfCountersReading reading;
    platform::IfCounters64 counters;
    const std::uint32_t result = source.GetIfEntry64(dwIndex, counters);
    // Just this one code leads to the 32-bit row. Any other failure is returned as a failed wide
    // reading with zero counters, so a passing error does not change the counter width.
    if (result != platform::kErrorNotSupported) {
        reading.result = result;
        reading.wide = true;
        if (reading.Ok()) {
            reading.inOctets = counters.inOctets;
            reading.outOctets = counters.outOctets;
        }
        return reading;
    }
    const IfEntryReading row = ReadIfEntry(source, dwIndex);
    reading.result = row.result;
    // No check of the result is needed, because ReadIfEntry hands back a zeroed row on failure.
    reading.inOctets = row.row.InOctets();
    reading.outOctets = row.row.OutOctets();
    return reading;
}

}  // namespace hemu
