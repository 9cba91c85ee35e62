#include "platform/linux/proc_text.h"

#include <charconv>
#include <system_error>

namespace hemu::posix {
namespace {

std::string_view NextLine(std::string_view& text) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

std::string_view NextField(std::string_view& line) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const auto end = line.find_first_of(" \t");
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return field;
}

template <typename T>
std::optional<T> Number(std::string_view field) {
    T value{};
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || ec != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int32_t> MemoryLoadFromMeminfo(std::string_view meminfo) {
    std::optional<std::uint64_t> total, available;
    while (!meminfo.empty() && !(total && available)) {
        std::string_view line = NextLine(meminfo);
        const std::string_view key = NextField(line);
        if (key == "MemTotal:")
            total = Number<std::uint64_t>(NextField(line));
        else if (key == "MemAvailable:")
            available = Number<std::uint64_t>(NextField(line));
    }
    if (!total || !available || *total == 0) return std::nullopt;
    const std::uint64_t used = *available >= *total ? 0 : *total - *available;
    // Rounded to nearest in integers. A used share of the kilobyte counts
    // that real machines report leaves plenty of room; dividing first keeps
    // any count that a file could hold from overflowing.
    if (*total <= UINT64_MAX / 200) return static_cast<std::int32_t>((used * 200 + *total) / (*total * 2));
    return static_cast<std::int32_t>((used / (*total / 200) + 1) / 2);
}

std::int64_t TicksTo100ns(std::uint64_t ticks, long ticksPerSecond) {
    const auto hz = static_cast<std::uint64_t>(ticksPerSecond > 0 ? ticksPerSecond : 100);
    constexpr std::uint64_t k100nsPerSecond = 10'000'000;
    const std::uint64_t value = ticks / hz * k100nsPerSecond + ticks % hz * k100nsPerSecond / hz;
    // The meter takes differences, so a value past the signed range (some
    // centuries of idle time) wraps rather than saturates.
    return static_cast<std::int64_t>(value);
}

std::variant<std::vector<ProcessorIdleTime>, platform::CpuFailure> ProcStatIdleTimes(std::string_view procStat,
                                                                                      long ticksPerSecond) {
    std::vector<ProcessorIdleTime> processors;
    bool cpuLines = false;
    bool processorLines = false;
    while (!procStat.empty()) {
        std::string_view line = NextLine(procStat);
        const std::string_view key = NextField(line);
        if (key.substr(0, 3) != "cpu") {
            // The cpu lines come first; nothing after them matters.
            if (cpuLines) break;
            continue;
        }
        cpuLines = true;
        const std::optional<std::uint32_t> number = Number<std::uint32_t>(key.substr(3));
        if (!number) continue;  // the total, or a name that is no processor's
        processorLines = true;
        // user nice system idle iowait ...: the idle time is idle + iowait.
        std::uint64_t fields[5] = {};
        std::size_t parsed = 0;
        for (auto& f : fields) {
            const auto v = Number<std::uint64_t>(NextField(line));
            if (!v) break;
            f = *v;
            ++parsed;
        }
        // Kernels before 2.5.41 have no iowait column; idle alone then.
        if (parsed < 4) continue;
        processors.push_back({*number, TicksTo100ns(fields[3] + fields[4], ticksPerSecond)});
    }
    if (!processors.empty()) return processors;
    return processorLines ? platform::CpuFailure::NoIdleTime : platform::CpuFailure::NoProcessors;
}

}  // namespace hemu::posix
