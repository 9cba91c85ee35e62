#pragma once
// The system's network interface table, as raw IP helper records. The core
// parses the bytes; a backend only has to deliver them (Windows: IPHLPAPI
// itself; Linux: rows built from /sys/class/net).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hemu::platform {

// One MIB_IFROW exactly as the IP helper lays it out.
inline constexpr std::size_t kIfRowSize = 860;
using IfRowBytes = std::array<std::byte, kIfRowSize>;

// Win32 error codes the table calls answer with.
inline constexpr std::uint32_t kNoError = 0;
inline constexpr std::uint32_t kErrorInsufficientBuffer = 122;
inline constexpr std::uint32_t kErrorNotFound = 1168;
inline constexpr std::uint32_t kErrorNotSupported = 50;

// An interface's octet counters from the 64-bit interface row. They only
// ever grow while the interface lives; a smaller value means it was reset.
struct IfCounters64 {
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
};

// What the system says about the interface table since the last question.
enum class IfTableNews {
    Quiet,    // nothing came, went or changed, and the source would have heard
    Changed,  // something did: the table is worth reading again
    Unknown,  // the source cannot tell; the caller looks again on a timer of its own
};

class IfSource {
public:
    virtual ~IfSource() = default;

    // GetIfTable with bOrder = TRUE: rows in ascending dwIndex. On entry `size`
    // is how many bytes of `buffer` may be written (never more than its
    // length). Answers kErrorInsufficientBuffer with the size needed in `size`
    // when that is too small; on success writes the MIB_IFTABLE and may set
    // `size` to the bytes it holds. Any other code is a failure.
    virtual std::uint32_t GetIfTable(std::span<std::byte> buffer, std::uint32_t& size) = 0;

    // GetIfEntry: fills the row whose dwIndex is set on entry. kNoError on
    // success; on failure the row may be left as it was.
    virtual std::uint32_t GetIfEntry(IfRowBytes& row) = 0;

    // GetIfEntry2: the 64-bit counters of the interface with dwIndex `index`.
    // kErrorNotSupported where the system has only the 32-bit row, whose
    // GetIfEntry the caller then uses instead.
    virtual std::uint32_t GetIfEntry64(std::uint32_t /*index*/, IfCounters64& /*counters*/) {
        return kErrorNotSupported;
    }

    // The dwIndex of the interface that carries the default route, or
    // nullopt when there is none or the system cannot say. Consults the
    // routing table only; nothing is sent.
    virtual std::optional<std::uint32_t> DefaultRouteIndex() { return std::nullopt; }

    // Starts (true) or stops (false) listening for changes to the table; a
    // source without such news ignores it. Only a watching source hears news.
    virtual void WatchTable(bool /*on*/) {}
    // The news since the last call, or since watching began.
    virtual IfTableNews TableNews() { return IfTableNews::Unknown; }

    // Whether an interface whose chooser line is `name` exists now, where
    // the source can tell that without reading the whole table; nullopt
    // where it cannot. Spares a source without news the table's reading on
    // every look for an interface that is still gone.
    virtual std::optional<bool> HasInterfaceNamed(std::string_view /*name*/) { return std::nullopt; }

    // The bytes of a bDescr converted from the system's ANSI code page to
    // UTF-8, every byte included (zero bytes become zero characters). Where
    // descriptions are already UTF-8 the bytes pass through unchanged.
    virtual std::string AnsiToText(std::span<const std::byte> bytes) const {
        std::string text;
        text.reserve(bytes.size());
        for (std::byte b : bytes) text.push_back(static_cast<char>(b));
        return text;
    }
};

}  // namespace hemu::platform
