#pragma once
// The NT performance-data layout in its 32-bit, little-endian form, as far as
// the CPU meter reads it, and a writer for a one-object processor block. Both
// backends hand the meter this layout (whatever they really read), and tests
// build their blocks with it, so the walk is the same code everywhere.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hemu::perf {

// Byte offsets of the fields, and the fixed sizes of the structures.
namespace layout {
// PERF_DATA_BLOCK
inline constexpr std::size_t kBlockSignature = 0;  // 4 UTF-16 characters "PERF"
inline constexpr std::size_t kBlockLittleEndian = 8;
inline constexpr std::size_t kBlockVersion = 12;
inline constexpr std::size_t kBlockRevision = 16;
inline constexpr std::size_t kBlockTotalByteLength = 20;
inline constexpr std::size_t kBlockHeaderLength = 24;
inline constexpr std::size_t kBlockNumObjectTypes = 28;
inline constexpr std::size_t kBlockDefaultObject = 32;
inline constexpr std::size_t kBlockSystemTime = 36;  // SYSTEMTIME, 8 × 16 bits
inline constexpr std::size_t kBlockPerfTime = 56;
inline constexpr std::size_t kBlockPerfFreq = 64;
inline constexpr std::size_t kBlockPerfTime100nSec = 72;
inline constexpr std::size_t kBlockSystemNameLength = 80;
inline constexpr std::size_t kBlockSystemNameOffset = 84;
inline constexpr std::size_t kBlockSize = 88;

// PERF_OBJECT_TYPE
inline constexpr std::size_t kObjectTotalByteLength = 0;
inline constexpr std::size_t kObjectDefinitionLength = 4;
inline constexpr std::size_t kObjectHeaderLength = 8;
inline constexpr std::size_t kObjectNameTitleIndex = 12;
inline constexpr std::size_t kObjectNameTitle = 16;
inline constexpr std::size_t kObjectHelpTitleIndex = 20;
inline constexpr std::size_t kObjectHelpTitle = 24;
inline constexpr std::size_t kObjectDetailLevel = 28;
inline constexpr std::size_t kObjectNumCounters = 32;
inline constexpr std::size_t kObjectDefaultCounter = 36;
inline constexpr std::size_t kObjectNumInstances = 40;
inline constexpr std::size_t kObjectCodePage = 44;
inline constexpr std::size_t kObjectPerfTime = 48;
inline constexpr std::size_t kObjectPerfFreq = 56;
inline constexpr std::size_t kObjectSize = 64;

// PERF_COUNTER_DEFINITION
inline constexpr std::size_t kCounterByteLength = 0;
inline constexpr std::size_t kCounterNameTitleIndex = 4;
inline constexpr std::size_t kCounterNameTitle = 8;
inline constexpr std::size_t kCounterHelpTitleIndex = 12;
inline constexpr std::size_t kCounterHelpTitle = 16;
inline constexpr std::size_t kCounterDefaultScale = 20;
inline constexpr std::size_t kCounterDetailLevel = 24;
inline constexpr std::size_t kCounterType = 28;
inline constexpr std::size_t kCounterSize = 32;
inline constexpr std::size_t kCounterOffset = 36;
inline constexpr std::size_t kCounterDefinitionSize = 40;

// PERF_INSTANCE_DEFINITION
inline constexpr std::size_t kInstanceByteLength = 0;
inline constexpr std::size_t kInstanceParentObjectTitleIndex = 4;
inline constexpr std::size_t kInstanceParentObjectInstance = 8;
inline constexpr std::size_t kInstanceUniqueId = 12;
inline constexpr std::size_t kInstanceNameOffset = 16;
inline constexpr std::size_t kInstanceNameLength = 20;
inline constexpr std::size_t kInstanceSize = 24;

// PERF_COUNTER_BLOCK
inline constexpr std::size_t kCounterBlockByteLength = 0;
inline constexpr std::size_t kCounterBlockSize = 4;
}  // namespace layout

inline constexpr std::uint32_t kProcessorObjectIndex = 238;
inline constexpr std::uint32_t kProcessorTimeCounterIndex = 6;

// SYSTEMTIME, UTC.
struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;      // 1 … 12
    std::uint16_t dayOfWeek = 0;  // 0 = Sunday; not consulted when converting to a FILETIME
    std::uint16_t day = 0;        // 1 … 31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
    bool operator==(const SystemTime&) const = default;
};

// FILETIME: 100-ns units since 1601-01-01 00:00 UTC. Both conversions accept
// the years 1601 … 30827 and give nullopt for anything else, and for a date or
// time of day that does not exist; a FILETIME loses its sub-millisecond part.
std::optional<std::int64_t> SystemTimeToFileTime(const SystemTime& time);
std::optional<SystemTime> FileTimeToSystemTime(std::int64_t fileTime);

// The time stamp a backend gives its blocks: the wall clock read once, then
// moved on by a monotonic clock. The meter divides by the difference of two
// stamps, so a step of the wall clock (a time server, a hand-set clock) can
// never stretch or shrink an interval, and a suspended machine, whose
// monotonic clock stands still as its idle counters do, reads the average
// of the time it was awake.
struct SteadyStamp {
    std::int64_t anchorFileTime = 0;   // FILETIME when the clock was read
    std::int64_t anchorMonotonic = 0;  // the monotonic clock then, in 100-ns units
    std::int64_t At(std::int64_t monotonic100ns) const { return anchorFileTime + (monotonic100ns - anchorMonotonic); }
};

// One instance of the processor object: its name ("0", "1", …, "_Total") and
// its processor-time counter, the idle time in 100-ns units.
struct ProcessorIdle {
    std::u16string name;
    std::int64_t idle100ns = 0;
};

// A well-formed block: the data block header (no system name), one processor
// object with one processor-time counter definition, and each instance in the
// given order with a counter block holding the 64-bit value at offset 8.
// `systemTime100ns` is the FILETIME of the read and becomes SystemTime and
// PerfTime100nSec; `perfTime` and `perfFreq` fill the performance clock fields
// of the header and the object. Throws std::invalid_argument when
// `systemTime100ns` is outside the years above, std::length_error when the
// block would not fit the 32-bit length fields.
std::vector<std::byte> BuildProcessorBlock(const std::vector<ProcessorIdle>& instances, std::int64_t perfTime,
                                           std::int64_t perfFreq, std::int64_t systemTime100ns);

}  // namespace hemu::perf
