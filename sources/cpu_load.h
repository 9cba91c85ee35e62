#pragma once
// The CPU usage meter. Where the system reports each processor's idle time,
// it turns the change of that time between two snapshots into a usage
// percentage; where the system keeps a CPU statistic of its own (the 95/98
// family), it starts the statistic and reads it. Failures are raised as
// hemu::Error with the numbers 8001 … 8006 (0x80041F41 … 0x80041F46),
// sources "CPULoad…".
#include <cstdint>
#include <vector>

#include "platform/cpu_source.h"

namespace hemu {

class CPULoad {
public:
    // Learns how the system is measured; 8001 when the system cannot say
    // what it is. `source` must outlive the meter.
    explicit CPULoad(platform::CpuSource& source);
    // Stops the statistic when it was started; silent on failure.
    ~CPULoad();
    CPULoad(const CPULoad&) = delete;
    CPULoad& operator=(const CPULoad&) = delete;

    // Takes one snapshot. Idle times: 8006 when they cannot be read, 8004
    // when they describe no processor, 8005 when they hold no idle time; the
    // previous snapshot then stays in force. Statistic: 8002 when it cannot
    // be started, 8006 when it cannot be opened for reading.
    void CollectCPUData();

    // The processor count, learned from the platform on first use.
    std::int32_t GetCPUCount();

    // Usage of `processor` (counted from 1) in whole percent, 0 … 100, over
    // the interval between the last two snapshots; 0 until there are two.
    // 8003 for a processor outside 1 … count, or, with the statistic, for 0
    // (every other number gives the machine's figure).
    std::int32_t GetCPUUsage(std::int32_t processor);
    // The whole machine's load: the idle time of every processor over the
    // same interval, rounded once. On one processor it equals
    // GetCPUUsage(1); the statistic is the machine's figure already.
    std::int32_t GetMachineUsage();

private:
    void CollectIdleTimes();
    void CollectStatistic();
    void StopMonitoring() noexcept;

    platform::CpuSource& source_;
    platform::CpuStatistic* statistic_ = nullptr;
    std::int32_t processorCount_ = -1;
    bool statisticStarted_ = false;
    std::int32_t reportedUsage_ = 0;
    // Snapshots taken, counted up to the two that make an interval.
    int snapshots_ = 0;
    std::int64_t currentSampleTime_ = 0;
    std::int64_t previousSampleTime_ = 0;
    std::vector<std::int64_t> currentCounters_;
    std::vector<std::int64_t> previousCounters_;
    // Whether the last two snapshots read each processor: only a processor
    // read in both has an interval of its own to count.
    std::vector<bool> currentReached_;
    std::vector<bool> previousReached_;
    // Where the source writes each reading; kept so that a steady tick does
    // not allocate.
    platform::CpuTimes reading_;
};

}  // namespace hemu
