/*
 * Converts between 100 ns tick counts since 1601 and calendar fields, and builds a performance
 * data block with one processor object, one counter definition and an idle time per instance.
 * BuildProcessorBlock works out every length first, allocates the buffer once and then fills it by
 * offset. The buffer starts zeroed, so padding, name terminators and fields that are not written
 * read as 0. Sizing and writing share the same length helpers and must stay in step.
 */
#include "sources/perf_block.h"

#include <chrono>
#include <limits>
#include <stdexcept>
#include <utility>

namespace hemu::perf {
namespace {

using namespace std::chrono;

constexpr std::int64_t kTicksPerMillisecond = 10'000;
// 86,400,000 ms of 10,000 ticks each make 864,000,000,000 ticks a day.
constexpr std::int64_t kTicksPerDay = 86'400'000LL * kTicksPerMillisecond;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

constexpr sys_days kFileTimeEpoch = sys_days{year{kFirstYear} / January / 1};

// Values the registry's own blocks carry; nothing here reads them back, but a
// block that looks like the real thing keeps tools and readers honest.
constexpr std::uint32_t kPerfDataVersion = 1;
constexpr std::uint32_t kPerfDataRevision = 1;
constexpr std::uint32_t kProcessorHelpIndex = 239;
constexpr std::uint32_t kProcessorTimeHelpIndex = 7;
constexpr std::uint32_t kDetailNovice = 100;
constexpr std::uint32_t k100nsTimerInverse = 0x21510500;  // PERF_100NSEC_TIMER_INV
constexpr std::uint32_t kNoUniqueId = 0xFFFFFFFF;         // PERF_NO_UNIQUE_ID (−1)
constexpr std::uint32_t kCounterValueOffset = 8;          // after ByteLength, 8-aligned
constexpr std::uint32_t kCounterBlockLength = kCounterValueOffset + 8;

// Rounds up to a multiple of 8: 12 becomes 16, and 16 stays 16.
std::size_t AlignTo8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

// Little-endian writer over a buffer of fixed size. Each byte goes through at(), so an offset
// beyond the computed size throws std::out_of_range instead of writing past the end. Take moves
// the buffer out, so it has to be the last call.
class Writer {
public:
    explicit Writer(std::size_t size) : bytes_(size) {}

    void U16(std::size_t at, std::uint16_t v) { Put(at, v, 2); }
    void U32(std::size_t at, std::uint32_t v) { Put(at, v, 4); }
    void I64(std::size_t at, std::int64_t v) { Put(at, static_cast<std::uint64_t>(v), 8); }
    std::vector<std::byte> Take() { return std::move(bytes_); }

private:
    void Put(std::size_t at, std::uint64_t v, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            bytes_.at(at + i) = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
        }
    }
    std::vector<std::byte> bytes_;
};

// A plain cast would silently drop the high bits and leave a length field that disagrees with the
// buffer.
std::uint32_t Length32(std::size_t n) {
    if (n > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("performance block larger than its 32-bit length fields");
    }
    return static_cast<std::uint32_t>(n);
}

}  // namespace

std::optional<std::int64_t> SystemTimeToFileTime(const SystemTime& t) {
    const year_month_day date{year{t.year}, month{t.month}, day{t.day}};
    // The year is tested on the raw field because a chrono year cannot represent values above
    // 32767. date.ok() rejects days such as 30 February. The dayOfWeek field is not consulted.
    if (t.year < kFirstYear || t.year > kLastYear || !date.ok() || t.hour >= 24 || t.minute >= 60 ||
        t.second >= 60 || t.milliseconds >= 1000) {
        return std::nullopt;
    }
    const std::int64_t days = static_cast<std::int64_t>((sys_days{date} - kFileTimeEpoch).count());
    const std::int64_t ms =
        ((static_cast<std::int64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.milliseconds;
    // For 2 January 1601, 00:00:01.500, this is 1 day plus 1500 ms: 864,000,000,000 + 15,000,000 =
    // 864,015,000,000.
    return days * kTicksPerDay + ms * kTicksPerMillisecond;
}

std::optional<SystemTime> FileTimeToSystemTime(std::int64_t fileTime) {
    // Counts before 1601 are refused; the division and remainder below rely on a non-negative
    // value.
    if (fileTime < 0) return std::nullopt;
    const sys_days date = kFileTimeEpoch + std::chrono::days{fileTime / kTicksPerDay};
    const year_month_day ymd{date};
    // The largest 64-bit count falls in the year 30828, so this turns away just the top end of the
    // range.
    if (static_cast<int>(ymd.year()) > kLastYear) return std::nullopt;
    // Ticks below a millisecond are dropped, so converting there and back can lose up to 9,999
    // ticks.
    std::int64_t ms = (fileTime % kTicksPerDay) / kTicksPerMillisecond;
    SystemTime t;
    t.year = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
    t.month = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()));
    t.dayOfWeek = static_cast<std::uint16_t>(weekday{date}.c_encoding());
    // The units are peeled off from the smallest up: 3,723,004 ms gives 4 ms, then 3 s, 2 min and
    // 1 h.
    t.milliseconds = static_cast<std::uint16_t>(ms % 1000);
    ms /= 1000;
    t.second = static_cast<std::uint16_t>(ms % 60);
    ms /= 60;
    t.minute = static_cast<std::uint16_t>(ms % 60);
    t.hour = static_cast<std::uint16_t>(ms / 60);
    return t;
}

std::vector<std::byte> BuildProcessorBlock(const std::vector<ProcessorIdle>& instances, std::int64_t perfTime,
                                           std::int64_t perfFreq, std::int64_t systemTime100ns) {
    using namespace layout;
    const std::optional<SystemTime> stamp = FileTimeToSystemTime(systemTime100ns);
    if (!stamp) throw std::invalid_argument("time stamp outside the SYSTEMTIME range");
    // NumInstances is a signed 32-bit field, so a larger count would read back as negative.
    if (instances.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("too many instances for NumInstances");
    }

    // Instance definition: header, then the zero-terminated name, padded so
    // that the counter block and its 64-bit value stay 8-aligned.
    auto nameLength = [](const ProcessorIdle& p) { return (p.name.size() + 1) * 2; };
    // The name length counts the terminator, so a one-character name takes 4 bytes before padding.
    auto instanceLength = [&](const ProcessorIdle& p) { return AlignTo8(kInstanceSize + nameLength(p)); };

    const std::size_t definitionLength = kObjectSize + kCounterDefinitionSize;
    std::size_t objectLength = definitionLength;
    for (const ProcessorIdle& p : instances) objectLength += instanceLength(p) + kCounterBlockLength;
    const std::size_t total = kBlockSize + objectLength;
    // Checking the total covers its parts as well: no instance length or object length can exceed
    // it, so the narrowing casts further down lose nothing.
    const std::uint32_t total32 = Length32(total);

    Writer w(total);
    const char16_t signature[] = u"PERF";
    // The array has a fifth unit, its terminator, which is not part of the signature.
    for (std::size_t i = 0; i < 4; ++i) {
        w.U16(kBlockSignature + 2 * i, static_cast<std::uint16_t>(signature[i]));
    }
    w.U32(kBlockLittleEndian, 1);
    w.U32(kBlockVersion, kPerfDataVersion);
    w.U32(kBlockRevision, kPerfDataRevision);
    w.U32(kBlockTotalByteLength, total32);
    w.U32(kBlockHeaderLength, static_cast<std::uint32_t>(kBlockSize));
    w.U32(kBlockNumObjectTypes, 1);
    w.U32(kBlockDefaultObject, kProcessorObjectIndex);
    // SYSTEMTIME order puts the day of the week between month and day.
    const std::uint16_t fields[8] = {stamp->year, stamp->month,  stamp->dayOfWeek, stamp->day,
                                     stamp->hour, stamp->minute, stamp->second,    stamp->milliseconds};
    for (std::size_t i = 0; i < 8; ++i) w.U16(kBlockSystemTime + 2 * i, fields[i]);
    w.I64(kBlockPerfTime, perfTime);
    w.I64(kBlockPerfFreq, perfFreq);
    // The same moment as the calendar fields above, but kept to the full 100 ns.
    w.I64(kBlockPerfTime100nSec, systemTime100ns);
    // No system name: length and offset stay 0.

    const std::size_t object = kBlockSize;
    // The object's length leaves out the block header, unlike the total written above.
    w.U32(object + kObjectTotalByteLength, Length32(objectLength));
    w.U32(object + kObjectDefinitionLength, static_cast<std::uint32_t>(definitionLength));
    w.U32(object + kObjectHeaderLength, static_cast<std::uint32_t>(kObjectSize));
    w.U32(object + kObjectNameTitleIndex, kProcessorObjectIndex);
    w.U32(object + kObjectHelpTitleIndex, kProcessorHelpIndex);
    w.U32(object + kObjectDetailLevel, kDetailNovice);
    w.U32(object + kObjectNumCounters, 1);
    w.U32(object + kObjectDefaultCounter, 0);
    w.U32(object + kObjectNumInstances, static_cast<std::uint32_t>(instances.size()));
    w.U32(object + kObjectCodePage, 0);  // names are UTF-16
    w.I64(object + kObjectPerfTime, perfTime);
    w.I64(object + kObjectPerfFreq, perfFreq);

    const std::size_t counter = object + kObjectSize;
    w.U32(counter + kCounterByteLength, static_cast<std::uint32_t>(kCounterDefinitionSize));
    w.U32(counter + kCounterNameTitleIndex, kProcessorTimeCounterIndex);
    w.U32(counter + kCounterHelpTitleIndex, kProcessorTimeHelpIndex);
    w.U32(counter + kCounterDetailLevel, kDetailNovice);
    w.U32(counter + kCounterType, k100nsTimerInverse);
    w.U32(counter + kCounterSize, 8);
    // This offset counts from the start of an instance's counter block, where the loop below
    // writes the value.
    w.U32(counter + kCounterOffset, kCounterValueOffset);

    std::size_t at = object + definitionLength;
    for (const ProcessorIdle& p : instances) {
        const std::size_t length = instanceLength(p);
        w.U32(at + kInstanceByteLength, static_cast<std::uint32_t>(length));
        w.U32(at + kInstanceUniqueId, kNoUniqueId);
        // The name offset is relative to the instance definition, so it is the same for each
        // instance.
        w.U32(at + kInstanceNameOffset, static_cast<std::uint32_t>(kInstanceSize));
        w.U32(at + kInstanceNameLength, Length32(nameLength(p)));
        for (std::size_t i = 0; i < p.name.size(); ++i) {
            w.U16(at + kInstanceSize + 2 * i, static_cast<std::uint16_t>(p.name[i]));
        }
        // The length includes the padding, so this step lands exactly on the counter block.
        at += length;
        // The 16 bytes are a 4-byte length, 4 bytes of padding and the 8-byte idle time.
        w.U32(at + kCounterBlockByteLength, kCounterBlockLength);
        w.I64(at + kCounterValueOffset, p.idle100ns);
        at += kCounterBlockLength;
    }
    return w.Take();
}

}  // namespace hemu::perf
