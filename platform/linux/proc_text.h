#pragma once
// The texts of /proc/meminfo and /proc/stat taken apart: pure functions of
// the text, tested on fixtures and fuzzed on their own.
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/cpu_source.h"

namespace hemu::posix {

// (MemTotal − MemAvailable) ÷ MemTotal as a whole percentage, rounded to
// nearest; nullopt when either line is missing or MemTotal is 0.
std::optional<std::int32_t> MemoryLoadFromMeminfo(std::string_view meminfo);

// One processor line of /proc/stat, "cpuN …": the processor's number N and
// the time it has spent idle (idle + iowait) in 100-ns units.
struct ProcessorIdleTime {
    std::uint32_t number = 0;
    std::int64_t idle100ns = 0;
    bool operator==(const ProcessorIdleTime&) const = default;
};

// The processor lines of /proc/stat in file order, with clock ticks of
// `ticksPerSecond` converted. The line that totals all processors ("cpu")
// is none of them, and a processor line short of the idle column is passed
// over. NoProcessors when the text has no processor line, NoIdleTime when
// none of them has an idle column.
std::variant<std::vector<ProcessorIdleTime>, platform::CpuFailure> ProcStatIdleTimes(std::string_view procStat,
                                                                                      long ticksPerSecond);

// Ticks of a `ticksPerSecond` clock in 100-ns units, without overflowing
// on the way for any tick count a real machine reaches.
std::int64_t TicksTo100ns(std::uint64_t ticks, long ticksPerSecond);

}  // namespace hemu::posix
