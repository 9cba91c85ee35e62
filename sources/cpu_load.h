#pragma once
// The CPU usage meter. On the NT family it turns the change of each
// processor's idle counter between two performance snapshots into a usage
// percentage; on the 95/98 family it starts the system's own CPU statistic and
// reads it. Failures are raised as hemu::Error with the numbers 8001 … 8006
// (0x80041F41 … 0x80041F46), sources "CPULoad…".
#include <cstdint>
#include <vector>

#include "platform/cpu_source.h"

namespace hemu {

class CPULoad {
public:
    // Growth of the performance buffer: the first query asks with one step,
    // each ERROR_MORE_DATA adds one, and a block that still does not fit at
    // the cap is taken as unreadable (8006) rather than growing for ever.
    static constexpr std::int32_t kBufferStep = 4096;
    static constexpr std::int32_t kMaxBufferSize = 16 * 1024 * 1024;

    // Learns the platform family; 8001 when it cannot. `source` must outlive
    // the meter.
    explicit CPULoad(platform::CpuSource& source);
    // Stops the 95/98 statistic when it was started; silent on failure.
    ~CPULoad();
    CPULoad(const CPULoad&) = delete;
    CPULoad& operator=(const CPULoad&) = delete;

    // Takes one snapshot. NT: 8006 for a block that cannot be read (failed
    // query, wrong signature, any offset, length or count that does not fit
    // the returned bytes, a block that does not fit kMaxBufferSize), 8004
    // without the processor object, 8005 without its processor-time counter;
    // the previous snapshot then stays in force. 95/98: 8002 when the
    // statistic cannot be started, 8006 when it cannot be read.
    void CollectCPUData();

    // The processor count, learned from the platform on first use.
    std::int32_t GetCPUCount();

    // Usage of `processor` (counted from 1) in whole percent, 0 … 100, over
    // the interval between the last two snapshots; 0 until there are two.
    // 8003 for a processor outside 1 … count (NT) or for 0 (95/98, where every
    // other number gives the machine's figure).
    std::int32_t GetCPUUsage(std::int32_t processor);
    // The whole machine's load: the idle time of every processor over the
    // same interval, rounded once. On one processor it equals
    // GetCPUUsage(1); the 95/98 statistic is the machine's figure already.
    std::int32_t GetMachineUsage();

private:
    void CollectPerformanceData();
    void CollectStatistic();
    void StopMonitoring() noexcept;

    platform::CpuSource& source_;
    std::int32_t processorCount_ = 0;
    std::int32_t bufferSize_ = 0;
    std::vector<std::byte> snapshot_;
    bool nt_ = false;
    bool statisticStarted_ = false;
    std::int32_t reportedUsage_ = 0;
    std::int64_t currentSampleTime_ = 0;
    std::int64_t previousSampleTime_ = 0;
    std::vector<std::int64_t> currentCounters_;
    std::vector<std::int64_t> previousCounters_;
};

}  // namespace hemu
