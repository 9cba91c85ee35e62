#pragma once
// The network interface table (mIfTable): MIB_IFROW records held whole, the
// MIB_IFTABLE that carries them, and the start-up load that fills the
// interface chooser. Only byte buffers come from the platform.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/if_source.h"

namespace hemu {

// Byte offsets inside a MIB_IFROW (all fields little-endian).
namespace ifrow {
inline constexpr std::size_t kIndex = 512;  // after wszName, 256 UTF-16 units
inline constexpr std::size_t kType = 516;
inline constexpr std::size_t kAdminStatus = 540;
inline constexpr std::size_t kOperStatus = 544;
inline constexpr std::size_t kInOctets = 552;
inline constexpr std::size_t kOutOctets = 576;
inline constexpr std::size_t kDescrLen = 600;
inline constexpr std::size_t kDescr = 604;
inline constexpr std::size_t kDescrSize = 256;
}  // namespace ifrow
static_assert(ifrow::kDescr + ifrow::kDescrSize == platform::kIfRowSize);

inline constexpr std::uint32_t kIfTypeOther = 1;
inline constexpr std::uint32_t kIfTypeEthernet = 6;  // MIB_IF_TYPE_ETHERNET_CSMACD
inline constexpr std::uint32_t kIfTypePpp = 23;
inline constexpr std::uint32_t kIfTypeLoopback = 24;
inline constexpr std::uint32_t kIfTypeWireless = 71;  // IEEE 802.11
inline constexpr std::uint32_t kIfTypeTunnel = 131;

// dwOperStatus of a MIB_IFROW.
inline constexpr std::uint32_t kIfOperNonOperational = 0;  // administratively down
inline constexpr std::uint32_t kIfOperDisconnected = 2;    // no carrier
inline constexpr std::uint32_t kIfOperConnected = 4;
inline constexpr std::uint32_t kIfOperOperational = 5;
// dwAdminStatus.
inline constexpr std::uint32_t kIfAdminUp = 1;
inline constexpr std::uint32_t kIfAdminDown = 2;

// One MIB_IFROW: the 860 bytes as delivered, read and written field by field,
// so that fields the program never looks at travel along untouched.
class IfRow {
public:
    IfRow() : bytes_{} {}  // all zero
    explicit IfRow(const platform::IfRowBytes& bytes) : bytes_(bytes) {}

    const platform::IfRowBytes& Bytes() const { return bytes_; }
    platform::IfRowBytes& Bytes() { return bytes_; }

    std::uint32_t Index() const { return Get(ifrow::kIndex); }
    std::uint32_t Type() const { return Get(ifrow::kType); }
    std::uint32_t AdminStatus() const { return Get(ifrow::kAdminStatus); }
    std::uint32_t OperStatus() const { return Get(ifrow::kOperStatus); }
    std::uint32_t InOctets() const { return Get(ifrow::kInOctets); }
    std::uint32_t OutOctets() const { return Get(ifrow::kOutOctets); }
    std::uint32_t DescrLen() const { return Get(ifrow::kDescrLen); }
    std::span<const std::byte, ifrow::kDescrSize> Descr() const {
        return std::span<const std::byte, platform::kIfRowSize>(bytes_)
            .subspan<ifrow::kDescr, ifrow::kDescrSize>();
    }

    void SetIndex(std::uint32_t v) { Put(ifrow::kIndex, v); }
    void SetType(std::uint32_t v) { Put(ifrow::kType, v); }
    void SetAdminStatus(std::uint32_t v) { Put(ifrow::kAdminStatus, v); }
    void SetOperStatus(std::uint32_t v) { Put(ifrow::kOperStatus, v); }
    void SetInOctets(std::uint32_t v) { Put(ifrow::kInOctets, v); }
    void SetOutOctets(std::uint32_t v) { Put(ifrow::kOutOctets, v); }
    void SetDescrLen(std::uint32_t v) { Put(ifrow::kDescrLen, v); }
    // Copies at most 256 bytes and zero-fills the rest of bDescr; dwDescrLen
    // is left alone.
    void SetDescr(std::span<const std::byte> descr);

    friend bool operator==(const IfRow&, const IfRow&) = default;

private:
    std::uint32_t Get(std::size_t offset) const;
    void Put(std::size_t offset, std::uint32_t v);

    platform::IfRowBytes bytes_;
};

// Little-endian 32-bit access to a buffer; nullopt / false when the four
// bytes at `offset` are not all inside it.
std::optional<std::uint32_t> ReadU32(std::span<const std::byte> buffer, std::size_t offset);
bool WriteU32(std::span<std::byte> buffer, std::size_t offset, std::uint32_t value);

// MIB_IFTABLE: dwNumEntries at 0, row k at 4 + 860 * k, nothing in between.
inline constexpr std::size_t kIfTableHeaderSize = 4;
constexpr std::size_t IfTableRowOffset(std::size_t k) {
    return kIfTableHeaderSize + platform::kIfRowSize * k;
}
constexpr std::size_t IfTableSize(std::size_t rows) { return IfTableRowOffset(rows); }

// Chooser positions are 16-bit, so no more rows than that can be chosen; the
// size query is refused beyond the table that would hold them.
inline constexpr std::size_t kMaxIfRows = 32767;
inline constexpr std::uint32_t kMaxIfTableSize = static_cast<std::uint32_t>(IfTableSize(kMaxIfRows));

// The rows of a returned table. A dwNumEntries that is zero or negative (as a
// signed count) gives none; one that claims more rows than the bytes hold
// gives only the whole rows present.
std::vector<IfRow> ParseIfTable(std::span<const std::byte> table);

// Both GetIfTable calls: the size query with a one-byte buffer and size 0,
// then the zero-filled buffer of the reported size. nullopt when nothing can
// be loaded (the query succeeds or reports 0, the size is beyond
// kMaxIfTableSize, or the second call fails); otherwise the parsed rows,
// which may be none.
std::optional<std::vector<IfRow>> ReadIfTable(platform::IfSource& source);

// The drop-down list of the interface chooser: no typing, no sorting, so line
// k stays row k.
class ChooserList {
public:
    virtual ~ChooserList() = default;
    virtual void Clear() = 0;  // also leaves no line selected (-1)
    virtual void AddItem(const std::string& line) = 0;
    virtual void SetListIndex(std::int16_t position) = 0;
};

// The name of a row, as the chooser shows it and the settings remember it:
// all 256 bDescr bytes converted by the source, cut to the first dwDescrLen
// characters, and ended at the first zero character, which is where the list
// stops showing text anyway.
std::string ChooserLine(const IfRow& row, const platform::IfSource& source);

// Whether the interface passes traffic: connected or operational.
bool IsUp(const IfRow& row);

// What the chooser's line for a row shows: its name, and that it is down
// when it is.
inline constexpr std::string_view kDownMark = " (down)";
std::string ChooserListLine(const IfRow& row, const platform::IfSource& source);

// The first row named `name`, -1 when none is (or the name is empty).
std::int16_t FindInterfaceByName(const std::vector<IfRow>& interfaces, const platform::IfSource& source,
                                 std::string_view name);

// The first Ethernet row, -1 when there is none.
std::int16_t FirstEthernetRow(const std::vector<IfRow>& interfaces);

// What a first run monitors: the row of the default route's interface, else
// the first row that is up and not the loopback, else the first Ethernet row,
// else the first row; -1 only for an empty table.
std::int16_t FirstRunInterface(const std::vector<IfRow>& interfaces, std::optional<std::uint32_t> defaultRouteIndex);

// Start-up load: reads the table, replaces `interfaces` when it holds any
// rows (otherwise they stay as they were), refills `list` with one line per
// row of `interfaces` and selects the first Ethernet row. Nothing is
// filtered. Returns the selected position, -1 when none.
std::int16_t LoadInterfaceList(platform::IfSource& source, std::vector<IfRow>& interfaces, ChooserList& list);

// One GetIfEntry as the sampling cycle makes it: an all-zero row with only
// dwIndex set. A failed call gives that row back, so both counters read 0,
// whatever the platform left in it.
struct IfEntryReading {
    std::uint32_t result = platform::kNoError;
    IfRow row;
    bool Ok() const { return result == platform::kNoError; }
};
IfEntryReading ReadIfEntry(platform::IfSource& source, std::uint32_t dwIndex);

// The counters of one interface as the sampling cycle reads them: the 64-bit
// row where the system has it, else the 32-bit one (whose counters wrap, so
// only their change modulo 2^32 means anything). A failed read gives 0s.
struct IfCountersReading {
    std::uint32_t result = platform::kNoError;
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    bool wide = false;  // 64-bit counters
    bool Ok() const { return result == platform::kNoError; }
};
IfCountersReading ReadIfCounters(platform::IfSource& source, std::uint32_t dwIndex);

}  // namespace hemu
