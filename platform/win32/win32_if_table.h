#pragma once
// The IP helper's interface table as the bytes GetIfTable writes, and the
// rules that make its rows the program's interfaces. No windows.h here: the
// backend hands in the calls and the code-page conversion, so the rules are
// tested and fuzzed on any machine.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/if_source.h"

namespace hemu::win32 {

// Byte offsets of the fields read from a MIB_IFROW (all little-endian); the
// backend checks them against the SDK's record.
namespace ifrow {
inline constexpr std::size_t kIndex = 512;  // after wszName, 256 UTF-16 units
inline constexpr std::size_t kType = 516;
inline constexpr std::size_t kOperStatus = 544;
inline constexpr std::size_t kDescrLen = 600;
inline constexpr std::size_t kDescr = 604;
inline constexpr std::size_t kDescrSize = 256;
inline constexpr std::size_t kSize = 860;
}  // namespace ifrow
static_assert(ifrow::kDescr + ifrow::kDescrSize == ifrow::kSize);

// MIB_IFTABLE: dwNumEntries at 0, row k at 4 + 860 * k, nothing in between.
inline constexpr std::size_t kTableHeaderSize = 4;
constexpr std::size_t IfTableRowOffset(std::size_t k) { return kTableHeaderSize + ifrow::kSize * k; }
constexpr std::size_t IfTableSize(std::size_t rows) { return IfTableRowOffset(rows); }
// The size query is refused beyond the table whose rows can all be chosen.
inline constexpr std::uint32_t kLargestIfTable = static_cast<std::uint32_t>(IfTableSize(platform::kMostInterfaces));

// dwType values (IF_TYPE_*) with a kind of their own.
inline constexpr std::uint32_t kIfTypeEthernet = 6;  // MIB_IF_TYPE_ETHERNET_CSMACD
inline constexpr std::uint32_t kIfTypePpp = 23;
inline constexpr std::uint32_t kIfTypeLoopback = 24;
inline constexpr std::uint32_t kIfTypeWireless = 71;  // IEEE 802.11
inline constexpr std::uint32_t kIfTypeTunnel = 131;
platform::IfKind KindOfIfType(std::uint32_t dwType);

// dwOperStatus values that pass traffic.
inline constexpr std::uint32_t kIfOperConnected = 4;
inline constexpr std::uint32_t kIfOperOperational = 5;
bool IsUpOperStatus(std::uint32_t dwOperStatus);

// Bytes in the system's ANSI code page converted to UTF-8, every byte
// included (a zero byte gives a zero character).
using AnsiToUtf8 = std::function<std::string(std::span<const std::byte>)>;

// The name of a row, as the chooser shows it and the settings remember it:
// all 256 bDescr bytes converted, cut to the first dwDescrLen characters
// (of the converted text: a double-byte character counts once), and ended at
// the first zero character, which is where the list stops showing text
// anyway.
std::string DescriptionText(std::span<const std::byte> descr, std::uint32_t descrLen, const AnsiToUtf8& toUtf8);

// The rows of a returned table. A dwNumEntries that is zero or negative (as a
// signed count) gives none; one that claims more rows than the bytes hold
// gives only the whole rows present; none beyond kMostInterfaces.
std::vector<platform::IfInfo> ParseIfTable(std::span<const std::byte> table, const AnsiToUtf8& toUtf8);

// GetIfTable with bOrder = TRUE, as the backend makes it: on entry `size` is
// how many bytes of `buffer` may be written; the result is a Win32 error code.
using GetIfTableCall = std::function<std::uint32_t(std::span<std::byte> buffer, std::uint32_t& size)>;
inline constexpr std::uint32_t kNoError = 0;
inline constexpr std::uint32_t kInsufficientBuffer = 122;  // ERROR_INSUFFICIENT_BUFFER

// Both GetIfTable calls: the size query with a one-byte buffer and size 0,
// then the zero-filled buffer of the reported size. nullopt when nothing can
// be loaded (the query succeeds or reports 0, the size is beyond
// kLargestIfTable, or the second call fails, as it does when the table grew
// in between: there is no third attempt); otherwise the bytes the second
// call wrote.
std::optional<std::vector<std::byte>> ReadIfTable(const GetIfTableCall& getIfTable);

}  // namespace hemu::win32
