#pragma once
// The readings on Linux: memory from /proc/meminfo, the CPU block from
// /proc/stat (the interface table from /sys/class/net is in
// linux_if_source.h). Each file is opened once and read again with pread on
// every sample, which costs about half of an open-read-close. The paths are
// parameters so tests can hand in fixtures.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cpu_source.h"
#include "platform/if_source.h"
#include "platform/linux/linux_if_source.h"
#include "platform/linux/reread_file.h"
#include "platform/readings.h"
#include "sources/perf_block.h"

namespace hemu::posix {

// ---- the pure halves, tested on fixture texts

// (MemTotal − MemAvailable) ÷ MemTotal as a whole percentage, rounded to
// nearest; nullopt when either line is missing or MemTotal is 0.
std::optional<std::int32_t> MemoryLoadFromMeminfo(std::string_view meminfo);

// The processor instances of /proc/stat: one per "cpuN" line in file order,
// named "N", then "_Total" from the "cpu" line. Each value is idle + iowait,
// converted from clock ticks (`ticksPerSecond`) to 100-ns units.
std::vector<perf::ProcessorIdle> ProcStatInstances(std::string_view procStat, long ticksPerSecond);

// Ticks of a `ticksPerSecond` clock in 100-ns units, without overflowing
// on the way for any tick count a real machine reaches.
std::int64_t TicksTo100ns(std::uint64_t ticks, long ticksPerSecond);

// FILETIME (100-ns units since 1601) of a POSIX time.
std::int64_t UnixToFileTime(std::int64_t seconds, std::int64_t nanoseconds);

// ---- the services

class LinuxReadings : public platform::Readings {
public:
    // The decimal mark is the user's locale's, which only the toolkit knows.
    explicit LinuxReadings(char decimalMark, std::string meminfoPath = "/proc/meminfo")
        : decimalMark_(decimalMark), meminfo_(std::move(meminfoPath)) {}
    // 0 when /proc/meminfo cannot be read.
    std::int32_t MemoryLoad() override;
    std::int64_t MonotonicMicros() override;
    char DecimalMark() override { return decimalMark_; }

private:
    char decimalMark_;
    RereadFile meminfo_;
};

// The clocks a processor block is stamped from: the wall clock as a FILETIME
// and CLOCK_MONOTONIC, both in 100-ns units. Tests hand in their own.
struct CpuClocks {
    std::function<std::int64_t()> wallFileTime;
    std::function<std::int64_t()> monotonic100ns;
};
CpuClocks SystemCpuClocks();

// The NT family's processor block, built from /proc/stat. Its time stamp is
// a SteadyStamp anchored when the source is made.
class LinuxCpuSource : public platform::CpuSource {
public:
    // A query that cannot read the statistics file answers this.
    static constexpr std::int32_t kQueryReadFailed = 21;  // ERROR_NOT_READY
    // The 95/98 calls: this system has no such statistic.
    static constexpr std::int32_t kNoStatistic = 2;  // ERROR_FILE_NOT_FOUND

    explicit LinuxCpuSource(std::string procStatPath = "/proc/stat", CpuClocks clocks = SystemCpuClocks());
    std::optional<platform::PlatformFamily> Family() override { return platform::PlatformFamily::Nt; }
    // The configured processors, online or not.
    std::int32_t ProcessorCount() override;
    std::int32_t QueryPerformanceData(std::span<std::byte> buffer, std::uint32_t& bytesReturned) override;
    std::int32_t StartStatistic(std::uint32_t&) override { return kNoStatistic; }
    std::int32_t OpenStatistic() override { return kNoStatistic; }
    std::int32_t ReadStatistic(std::uint32_t&) override { return kNoStatistic; }
    void CloseStatistic() override {}
    std::int32_t StopStatistic(std::uint32_t&) override { return kNoStatistic; }

private:
    RereadFile stat_;
    long ticksPerSecond_;
    CpuClocks clocks_;
    perf::SteadyStamp stamp_;
};

}  // namespace hemu::posix
