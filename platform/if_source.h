#pragma once
// The system's network interface table, as raw IP helper records. The core
// parses the bytes; a backend only has to deliver them (Windows: IPHLPAPI
// itself; Linux: rows built from /sys/class/net).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace hemu::platform {

// One MIB_IFROW exactly as the IP helper lays it out.
inline constexpr std::size_t kIfRowSize = 860;
using IfRowBytes = std::array<std::byte, kIfRowSize>;

// Win32 error codes the table calls answer with.
inline constexpr std::uint32_t kNoError = 0;
inline constexpr std::uint32_t kErrorInsufficientBuffer = 122;
inline constexpr std::uint32_t kErrorNotFound = 1168;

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
