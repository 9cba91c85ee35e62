#pragma once
// The readings on Linux: memory from /proc/meminfo, the processors' idle
// times from /proc/stat (the interface table from /sys/class/net is in
// linux_if_source.h; the texts are taken apart in proc_text.h). Each file is
// opened once and read again with pread on every sample, which costs about
// half of an open-read-close. The paths are parameters so tests can hand in
// fixtures.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cpu_source.h"
#include "platform/linux/linux_if_source.h"
#include "platform/linux/reread_file.h"
#include "platform/readings.h"

namespace hemu::posix {

class LinuxReadings : public platform::Readings {
public:
    // The decimal mark is the user's locale's, which only the toolkit knows.
    explicit LinuxReadings(char decimalMark, std::string meminfoPath = "/proc/meminfo")
        : decimalMark_(decimalMark), meminfo_(std::move(meminfoPath)) {}
    // 0 when /proc/meminfo cannot be read.
    std::int32_t MemoryLoad() override;
    std::int64_t MonotonicMicros() override;
    char DecimalMark() override { return decimalMark_; }
    std::int64_t WallClockMillis() override;
    std::int32_t LocalOffsetSeconds() override;

private:
    char decimalMark_;
    RereadFile meminfo_;
};

// CLOCK_MONOTONIC in 100-ns units. It is never set, and it stands still
// while the machine is suspended, as the idle times do, so an interval
// across a suspension measures the time the machine was awake.
std::int64_t MonotonicNow100ns();

// The configured processors, online or not: their numbers in /proc/stat
// run from 0 to one less than this. At least 1.
std::int32_t ConfiguredProcessors();

// The idle time of each processor from /proc/stat, stamped with a
// monotonic clock. A processor that is offline has no line there; it keeps
// the last time read for it, 0 until there was one, and is marked as not
// reached.
class LinuxCpuSource : public platform::CpuSource {
public:
    explicit LinuxCpuSource(std::string procStatPath = "/proc/stat", std::int32_t processors = ConfiguredProcessors(),
                            std::function<std::int64_t()> clock100ns = MonotonicNow100ns);
    std::int32_t ProcessorCount() override { return processors_; }
    std::optional<platform::CpuFailure> ReadTimes(platform::CpuTimes& times) override;

private:
    RereadFile stat_;
    long ticksPerSecond_;
    std::int32_t processors_;
    std::function<std::int64_t()> clock_;
    std::vector<std::int64_t> idle_;
    std::vector<bool> reached_;
};

}  // namespace hemu::posix
