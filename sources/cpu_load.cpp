#include "sources/cpu_load.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "common/error.h"
#include "sources/perf_block.h"

namespace hemu {
namespace {

using platform::kQueryMoreData;
using platform::kQuerySuccess;

constexpr std::uint32_t kErrorBase = 0x80040000;

[[noreturn]] void Raise(std::uint32_t code, const char* sourceSuffix, const char* description) {
    throw Error(kErrorBase + code, std::string("CPULoad") + sourceSuffix, description);
}

[[noreturn]] void RaiseUnreadable() { Raise(8006, ".CollectCPUData()", "Unable to read performance data"); }

// Read-only view of the returned bytes. Every read is bounds-checked and a
// miss is an unreadable block, so no field the block claims can take a read
// outside what the query actually returned.
class BlockView {
public:
    explicit BlockView(std::span<const std::byte> bytes) : bytes_(bytes) {}

    std::uint64_t Size() const { return bytes_.size(); }
    std::uint16_t U16(std::uint64_t at) const { return static_cast<std::uint16_t>(Read(at, 2)); }
    std::uint32_t U32(std::uint64_t at) const { return static_cast<std::uint32_t>(Read(at, 4)); }
    std::int32_t I32(std::uint64_t at) const { return static_cast<std::int32_t>(U32(at)); }
    std::int64_t I64(std::uint64_t at) const { return static_cast<std::int64_t>(Read(at, 8)); }

private:
    std::uint64_t Read(std::uint64_t at, std::uint64_t width) const {
        if (at > Size() || width > Size() - at) RaiseUnreadable();
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < width; ++i) {
            value |= static_cast<std::uint64_t>(bytes_[static_cast<std::size_t>(at + i)]) << (8 * i);
        }
        return value;
    }
    std::span<const std::byte> bytes_;
};

// [at, at + length) lies within [at, end).
bool Fits(std::uint64_t at, std::uint64_t length, std::uint64_t end) {
    return at <= end && length <= end - at;
}

// Processor instances are named by their number in plain decimal digits; any
// other name (the "_Total" instance, signs, blanks, an empty name) is not a
// processor. Saturates, as every number beyond the count is passed over anyway.
std::optional<std::uint32_t> ProcessorNumber(const BlockView& block, std::uint64_t at, std::uint64_t bytes) {
    if (bytes == 0) return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < bytes; i += 2) {
        const std::uint16_t c = block.U16(at + i);
        if (c < u'0' || c > u'9') return std::nullopt;
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - u'0'),
                                        std::numeric_limits<std::uint32_t>::max());
    }
    return static_cast<std::uint32_t>(value);
}

// Differences of values the block supplies, taken modulo 2^64 so that no
// counter value, however wild, makes the subtraction overflow.
std::int64_t Difference(std::int64_t later, std::int64_t earlier) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(later) - static_cast<std::uint64_t>(earlier));
}

// Clamped to 0 … 100, the rest rounded to the nearest integer with a half
// going to the even neighbour.
std::int32_t ClampRound(double usage) {
    if (!(usage > 0.0)) return 0;
    if (usage >= 100.0) return 100;
    const double whole = std::floor(usage);
    const double fraction = usage - whole;
    double rounded = whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) rounded += 1.0;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

CPULoad::CPULoad(platform::CpuSource& source) : source_(source) {
    const std::optional<platform::PlatformFamily> family = source_.Family();
    if (!family) Raise(8001, ".Initialize", "Can't get the Windows version");
    processorCount_ = -1;
    nt_ = *family == platform::PlatformFamily::Nt;
    bufferSize_ = kBufferStep;
}

CPULoad::~CPULoad() { StopMonitoring(); }

void CPULoad::CollectCPUData() {
    if (nt_) {
        CollectPerformanceData();
    } else {
        CollectStatistic();
    }
}

void CPULoad::CollectPerformanceData() {
    using namespace perf::layout;

    // On ERROR_MORE_DATA the buffer grows in place: only the bytes a
    // successful query reports are ever looked at, so what an earlier query
    // left behind need not be cleared, and growing towards the cap stays
    // linear instead of clearing every size from scratch.
    // The buffer is kept between snapshots, so a steady tick neither
    // allocates nor clears it.
    std::int32_t allocated = bufferSize_;
    if (snapshot_.size() < static_cast<std::size_t>(allocated)) snapshot_.resize(static_cast<std::size_t>(allocated));
    std::span<std::byte> buffer(snapshot_.data(), static_cast<std::size_t>(allocated));
    std::uint32_t returned = 0;
    std::int32_t result = source_.QueryPerformanceData(buffer, returned);
    while (result == kQueryMoreData) {
        if (allocated > kMaxBufferSize - kBufferStep) RaiseUnreadable();
        allocated += kBufferStep;
        snapshot_.resize(static_cast<std::size_t>(allocated));
        buffer = std::span<std::byte>(snapshot_.data(), static_cast<std::size_t>(allocated));
        bufferSize_ = allocated;
        returned = 0;
        result = source_.QueryPerformanceData(buffer, returned);
    }
    bufferSize_ = allocated;
    // A failed query leaves nothing worth reading.
    if (result != kQuerySuccess) RaiseUnreadable();

    const BlockView block(
        std::span<const std::byte>(buffer.data(), buffer.size()).first(std::min<std::size_t>(returned, buffer.size())));

    // Header.
    const char16_t signature[] = u"PERF";
    for (std::uint64_t i = 0; i < 4; ++i) {
        if (block.U16(kBlockSignature + 2 * i) != signature[i]) RaiseUnreadable();
    }
    if (block.Size() < kBlockSize) RaiseUnreadable();
    const std::uint64_t end = block.Size();
    const std::uint64_t headerLength = block.U32(kBlockHeaderLength);
    const std::uint64_t objectCount = block.U32(kBlockNumObjectTypes);
    if (headerLength < kBlockSize || headerLength > end) RaiseUnreadable();
    if (objectCount > (end - headerLength) / kObjectSize) RaiseUnreadable();

    // The processor object; others are stepped over by their length.
    std::uint64_t object = headerLength;
    std::uint64_t objectEnd = 0;
    bool found = false;
    for (std::uint64_t k = 0; k < objectCount; ++k) {
        if (!Fits(object, kObjectSize, end)) RaiseUnreadable();
        const std::uint64_t length = block.U32(object + kObjectTotalByteLength);
        if (length < kObjectSize || !Fits(object, length, end)) RaiseUnreadable();
        if (block.U32(object + kObjectNameTitleIndex) == perf::kProcessorObjectIndex) {
            objectEnd = object + length;
            found = true;
            break;
        }
        object += length;
    }
    if (!found) Raise(8004, ".CollectData", "Unable to locate the 'Processor' performance object");

    // The object's own layout: header, counter definitions, then instances.
    const std::uint64_t objectLength = objectEnd - object;
    const std::uint64_t objectHeaderLength = block.U32(object + kObjectHeaderLength);
    const std::uint64_t definitionLength = block.U32(object + kObjectDefinitionLength);
    const std::uint64_t counterCount = block.U32(object + kObjectNumCounters);
    const std::int32_t instanceCount = block.I32(object + kObjectNumInstances);
    if (objectHeaderLength < kObjectSize || definitionLength < objectHeaderLength ||
        definitionLength > objectLength) {
        RaiseUnreadable();
    }
    if (counterCount > (definitionLength - objectHeaderLength) / kCounterDefinitionSize) RaiseUnreadable();

    if (processorCount_ < 1) GetCPUCount();

    // The processor-time counter.
    const std::uint64_t definitionsEnd = object + definitionLength;
    std::uint64_t definition = object + objectHeaderLength;
    std::optional<std::uint64_t> counterOffset;
    for (std::uint64_t k = 0; k < counterCount; ++k) {
        if (!Fits(definition, kCounterDefinitionSize, definitionsEnd)) RaiseUnreadable();
        if (block.U32(definition + kCounterNameTitleIndex) == perf::kProcessorTimeCounterIndex) {
            counterOffset = block.U32(definition + kCounterOffset);
            break;
        }
        const std::uint64_t length = block.U32(definition + kCounterByteLength);
        if (length < kCounterDefinitionSize || !Fits(definition, length, definitionsEnd)) RaiseUnreadable();
        definition += length;
    }
    if (!counterOffset) {
        Raise(8005, ".CollectData", "Unable to locate the '% of CPU usage' performance counter");
    }

    // The instances. Values are only gathered here: the snapshot takes effect
    // once the whole block has proved readable.
    struct Reading {
        std::size_t index;
        std::int64_t value;
    };
    std::vector<Reading> readings;
    std::uint64_t instance = definitionsEnd;
    if (instanceCount > 0) {
        const std::uint64_t count = static_cast<std::uint64_t>(instanceCount);
        if (count > (objectEnd - instance) / (kInstanceSize + kCounterBlockSize)) RaiseUnreadable();
        readings.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), currentCounters_.size()));
        for (std::uint64_t k = 0; k < count; ++k) {
            if (!Fits(instance, kInstanceSize, objectEnd)) RaiseUnreadable();
            const std::uint64_t length = block.U32(instance + kInstanceByteLength);
            const std::uint64_t nameOffset = block.U32(instance + kInstanceNameOffset);
            const std::uint64_t nameLength = block.U32(instance + kInstanceNameLength);
            if (length < kInstanceSize || !Fits(instance, length, objectEnd)) RaiseUnreadable();
            // The name lies inside the instance definition, after its fixed
            // part, and is whole UTF-16 units including the terminating zero.
            if (nameOffset < kInstanceSize || nameLength < 2 || nameLength % 2 != 0 ||
                !Fits(nameOffset, nameLength, length)) {
                RaiseUnreadable();
            }
            const std::uint64_t counterBlock = instance + length;
            if (!Fits(counterBlock, kCounterBlockSize, objectEnd)) RaiseUnreadable();
            const std::uint64_t counterBlockLength = block.U32(counterBlock + kCounterBlockByteLength);
            if (counterBlockLength < kCounterBlockSize ||
                !Fits(counterBlock, counterBlockLength, objectEnd)) {
                RaiseUnreadable();
            }
            if (*counterOffset < kCounterBlockSize || !Fits(*counterOffset, 8, counterBlockLength)) {
                RaiseUnreadable();
            }
            const std::optional<std::uint32_t> number =
                ProcessorNumber(block, instance + nameOffset, nameLength - 2);
            // The arrays hold the count the platform reported; a processor
            // numbered beyond it has nowhere to go and is passed over.
            if (number && *number < currentCounters_.size()) {
                readings.push_back({*number, block.I64(counterBlock + *counterOffset)});
            }
            instance = counterBlock + counterBlockLength;
        }
    }

    // The time stamp.
    perf::SystemTime stamp;
    std::uint16_t* const fields[8] = {&stamp.year, &stamp.month,  &stamp.dayOfWeek, &stamp.day,
                                      &stamp.hour, &stamp.minute, &stamp.second,    &stamp.milliseconds};
    for (std::uint64_t i = 0; i < 8; ++i) *fields[i] = block.U16(kBlockSystemTime + 2 * i);
    const std::optional<std::int64_t> sampleTime = perf::SystemTimeToFileTime(stamp);
    if (!sampleTime) RaiseUnreadable();

    for (const Reading& r : readings) {
        previousCounters_[r.index] = currentCounters_[r.index];
        currentCounters_[r.index] = r.value;
    }
    previousSampleTime_ = currentSampleTime_;
    currentSampleTime_ = *sampleTime;
}

void CPULoad::CollectStatistic() {
    // Reads that fail leave the value as it was.
    std::uint32_t value = static_cast<std::uint32_t>(reportedUsage_);
    if (!statisticStarted_) {
        if (source_.StartStatistic(value) != 0) {
            Raise(8002, ".CollectCPRData()", "Unable to start performance monitoring");
        }
        reportedUsage_ = static_cast<std::int32_t>(value);
        if (source_.OpenStatistic() != 0) RaiseUnreadable();
        statisticStarted_ = true;
    }
    source_.ReadStatistic(value);
    reportedUsage_ = static_cast<std::int32_t>(value);
}

std::int32_t CPULoad::GetCPUCount() {
    if (processorCount_ >= 1) return processorCount_;
    processorCount_ = source_.ProcessorCount();
    const std::size_t size = processorCount_ > 0 ? static_cast<std::size_t>(processorCount_) : 0;
    previousCounters_.assign(size, 0);
    currentCounters_.assign(size, 0);
    return processorCount_;
}

std::int32_t CPULoad::GetCPUUsage(std::int32_t processor) {
    if (!nt_) {
        if (processor == 0) Raise(8003, ".GetCPUUsage()", "CPU index out of bounds");
        if (!statisticStarted_) CollectCPUData();
        return std::clamp(reportedUsage_, 0, 100);
    }

    if (processorCount_ < 0) CollectCPUData();
    const std::int64_t index = static_cast<std::int64_t>(processor) - 1;
    if (index >= processorCount_ || index < 0) Raise(8003, ".GetCPUUsage()", "CPU index out of bounds");
    // Without an earlier snapshot there is no interval to measure: the
    // counters since boot over the time since 1601 would read as 100 %.
    if (previousSampleTime_ == 0 || previousSampleTime_ == currentSampleTime_) return 0;
    const std::size_t i = static_cast<std::size_t>(index);
    const double idle = static_cast<double>(Difference(currentCounters_[i], previousCounters_[i]));
    const double elapsed = static_cast<double>(Difference(currentSampleTime_, previousSampleTime_));
    return ClampRound((1.0 - idle / elapsed) * 100.0);
}

std::int32_t CPULoad::GetMachineUsage() {
    if (!nt_) return GetCPUUsage(1);
    if (processorCount_ <= 0) return GetCPUUsage(1);  // raises as processor 1 would
    if (previousSampleTime_ == 0 || previousSampleTime_ == currentSampleTime_) return 0;
    double idle = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(processorCount_); ++i)
        idle += static_cast<double>(Difference(currentCounters_[i], previousCounters_[i]));
    const double elapsed = static_cast<double>(Difference(currentSampleTime_, previousSampleTime_));
    return ClampRound((1.0 - idle / (elapsed * processorCount_)) * 100.0);
}

void CPULoad::StopMonitoring() noexcept {
    if (nt_ || !statisticStarted_) return;
    statisticStarted_ = false;
    // Nothing may escape a destructor, and a failed stop has no one to tell.
    try {
        source_.CloseStatistic();
        std::uint32_t value = static_cast<std::uint32_t>(reportedUsage_);
        if (source_.StopStatistic(value) == 0) reportedUsage_ = static_cast<std::int32_t>(value);
    } catch (...) {
    }
}

}  // namespace hemu
