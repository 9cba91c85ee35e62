#include "platform/linux/linux_sources.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <variant>

#include "platform/linux/proc_text.h"

namespace hemu::posix {

// ---- LinuxReadings

std::int32_t LinuxReadings::MemoryLoad() {
    const std::string* text = meminfo_.Read();
    // An unreadable file and a text without usable figures both give 0.
    return text ? MemoryLoadFromMeminfo(*text).value_or(0) : 0;
}

std::int64_t LinuxReadings::MonotonicMicros() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

std::int64_t LinuxReadings::WallClockMillis() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

std::int32_t LinuxReadings::LocalOffsetSeconds() {
    // tzset first: a TZ changed in the environment takes effect.
    ::tzset();
    const time_t now = ::time(nullptr);
    tm local{};
    if (!::localtime_r(&now, &local)) return 0;
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

// ---- LinuxCpuSource

std::int64_t MonotonicNow100ns() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 10'000'000 + ts.tv_nsec / 100;
}

std::int32_t ConfiguredProcessors() {
    const long n = ::sysconf(_SC_NPROCESSORS_CONF);
    return n > 0 ? static_cast<std::int32_t>(std::min<long>(n, INT32_MAX)) : 1;
}

LinuxCpuSource::LinuxCpuSource(std::string procStatPath, std::int32_t processors,
                               std::function<std::int64_t()> clock100ns)
    : stat_(std::move(procStatPath)),
      ticksPerSecond_(::sysconf(_SC_CLK_TCK)),
      processors_(std::max(processors, 1)),
      clock_(std::move(clock100ns)),
      idle_(static_cast<std::size_t>(processors_), 0),
      reached_(static_cast<std::size_t>(processors_), false) {}

std::optional<platform::CpuFailure> LinuxCpuSource::ReadTimes(platform::CpuTimes& times) {
    times.stamp100ns = clock_();
    const std::string* text = stat_.Read();
    if (!text) return platform::CpuFailure::Unreadable;
    const auto parsed = ProcStatIdleTimes(*text, ticksPerSecond_);
    if (const auto* failure = std::get_if<platform::CpuFailure>(&parsed)) return *failure;
    // A number past the configured ones has no processor to go to.
    std::fill(reached_.begin(), reached_.end(), false);
    for (const ProcessorIdleTime& p : std::get<std::vector<ProcessorIdleTime>>(parsed)) {
        if (p.number >= idle_.size()) continue;
        idle_[p.number] = p.idle100ns;
        reached_[p.number] = true;
    }
    times.idle100ns.assign(idle_.begin(), idle_.end());
    times.reached.assign(reached_.begin(), reached_.end());
    return std::nullopt;
}

}  // namespace hemu::posix
