#pragma once
// What the CPU meter needs from the operating system, and nothing more: the
// platform family, the processor count, the raw performance-data block of the
// NT family, and the 4-byte dynamic statistic of the 95/98 family. All
// interpretation (the block walk, the arithmetic, the errors) stays in the core.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace hemu::platform {

enum class PlatformFamily {
    Nt,         // performance-data block, processor object "238"
    Windows9x,  // dynamic statistic "KERNEL\CPUUsage"
};

// Result codes of the performance query, as the registry gives them.
inline constexpr std::int32_t kQuerySuccess = 0;
inline constexpr std::int32_t kQueryMoreData = 234;  // ERROR_MORE_DATA: the buffer was too small

class CpuSource {
public:
    virtual ~CpuSource() = default;

    // nullopt when the version query fails.
    virtual std::optional<PlatformFamily> Family() = 0;
    virtual std::int32_t ProcessorCount() = 0;

    // NT family. Writes the performance-data block for object "238" into
    // `buffer`, whose size the caller chose, and sets `bytesReturned` to the
    // bytes written. Returns kQuerySuccess, kQueryMoreData when the block does
    // not fit (the caller grows the buffer and asks again), or any other code
    // for a failed query. Must never write outside `buffer`.
    virtual std::int32_t QueryPerformanceData(std::span<std::byte> buffer, std::uint32_t& bytesReturned) = 0;

    // 95/98 family. Each open returns 0 on success, any other value when the
    // key cannot be opened. Reads leave `value` untouched when they fail.
    // Opens "PerfStats\StartStat", reads the value from it (which starts the
    // statistic) and closes it again.
    virtual std::int32_t StartStatistic(std::uint32_t& value) = 0;
    // Opens "PerfStats\StatData" and holds it until CloseStatistic.
    virtual std::int32_t OpenStatistic() = 0;
    // Reads the current percentage from the held "PerfStats\StatData" key.
    virtual std::int32_t ReadStatistic(std::uint32_t& value) = 0;
    virtual void CloseStatistic() = 0;
    // Opens "PerfStats\StopStat", reads the value from it (which stops the
    // statistic) and closes it again.
    virtual std::int32_t StopStatistic(std::uint32_t& value) = 0;
};

}  // namespace hemu::platform
