/*
 * Turns the texts of /proc/meminfo and /proc/stat into a memory percentage and per-processor idle
 * times, and supplies the clocks that go with them. The parsers share three helpers that cut lines
 * and fields off the front of a view and convert strictly. LinuxCpuSource fixes its time anchors
 * when made; each query then reads the monotonic clock, parses the statistics and packs both into
 * one block.
 */
#include "platform/linux/linux_sources.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>


namespace hemu::posix {
namespace {

// Advances the caller's view past the line. A last line without a newline is returned whole and
// leaves the view empty, which ends the callers' loops.
std::string_view NextLine(std::string_view& text) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

// Runs of blanks count as one separator; an exhausted line gives an empty field, which Number then
// refuses.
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

// The whole field must be the number: "12" gives 12, while "12kB", an empty field or a value too
// large for T gives nullopt.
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
    // The subtraction is unsigned and would wrap if more were available than the total, so that
    // case counts as nothing used. With a total of 8000 and 3000 available, 5000 are used and the
    // result is 1008000 / 16000 = 63, from 62.5.
    const std::uint64_t used = *available >= *total ? 0 : *total - *available;
    // Rounded to nearest in integers; kilobyte counts leave plenty of room.
    return static_cast<std::int32_t>((used * 200 + *total) / (*total * 2));
}

std::int64_t TicksTo100ns(std::uint64_t ticks, long ticksPerSecond) {
    // sysconf answers -1 on failure; 100 also keeps the divisions below from dividing by zero.
    const auto hz = static_cast<std::uint64_t>(ticksPerSecond > 0 ? ticksPerSecond : 100);
    constexpr std::uint64_t k100nsPerSecond = 10'000'000;
    // Whole seconds and the remainder are converted apart, so the large tick count is divided
    // before it is multiplied. At 100 ticks per second, 250 ticks give 20000000 + 5000000 =
    // 25000000.
    const std::uint64_t value = ticks / hz * k100nsPerSecond + ticks % hz * k100nsPerSecond / hz;
    // The meter takes differences, so a value past the signed range (some
    // centuries of idle time) wraps rather than saturates.
    return static_cast<std::int64_t>(value);
}

std::vector<perf::ProcessorIdle> ProcStatInstances(std::string_view procStat, long ticksPerSecond) {
    std::vector<perf::ProcessorIdle> instances;
    std::optional<perf::ProcessorIdle> total;
    while (!procStat.empty()) {
        std::string_view line = NextLine(procStat);
        const std::string_view key = NextField(line);
        if (key.substr(0, 3) != "cpu") {
            // The cpu lines come first; nothing after them matters.
            if (!instances.empty() || total) break;
            continue;
        }
        // user nice system idle iowait ...: the idle time is idle + iowait.
        std::uint64_t fields[5] = {};
        // Counts the leading columns that parsed. Those missing stay 0, so a line with four
        // columns adds nothing for iowait.
        std::size_t parsed = 0;
        for (auto& f : fields) {
            const auto v = Number<std::uint64_t>(NextField(line));
            if (!v) break;
            f = *v;
            ++parsed;
        }
        // Kernels before 2.5.41 have no iowait column; idle alone then.
        if (parsed < 4) continue;
        const std::int64_t idle = TicksTo100ns(fields[3] + fields[4], ticksPerSecond);
        const std::string_view number = key.substr(3);
        if (number.empty()) {
            total = perf::ProcessorIdle{u"_Total", idle};
        } else if (Number<unsigned>(number)) {
            // A suffix that is no number, as in "cpux", is skipped. Digits are ASCII, so widening
            // them char by char gives the right UTF-16 name.
            instances.push_back({std::u16string(number.begin(), number.end()), idle});
        }
    }
    // The file has the total first, but the block wants it after the numbered processors.
    if (total) instances.push_back(std::move(*total));
    return instances;
}

std::int64_t UnixToFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
    constexpr std::int64_t kSeconds1601To1970 = 11'644'473'600;
    // The Unix epoch itself, 0 and 0, gives 116444736000000000.
    return (seconds + kSeconds1601To1970) * 10'000'000 + nanoseconds / 100;
}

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

// ---- LinuxCpuSource

CpuClocks SystemCpuClocks() {
    return {[] {
                timespec ts{};
                ::clock_gettime(CLOCK_REALTIME, &ts);
                return UnixToFileTime(ts.tv_sec, ts.tv_nsec);
            },
            [] {
                timespec ts{};
                ::clock_gettime(CLOCK_MONOTONIC, &ts);
                return static_cast<std::int64_t>(ts.tv_sec) * 10'000'000 + ts.tv_nsec / 100;
            }};
}

LinuxCpuSource::LinuxCpuSource(std::string procStatPath, CpuClocks clocks)
    : stat_(std::move(procStatPath)), ticksPerSecond_(::sysconf(_SC_CLK_TCK)), clocks_(std::move(clocks)) {
    // The two clocks are read back to back so that the anchors name nearly the same moment. The
    // wall clock is not read again after this; queries pass only monotonic time to the stamp.
    stamp_.anchorFileTime = clocks_.wallFileTime();
    stamp_.anchorMonotonic = clocks_.monotonic100ns();
}

std::int32_t LinuxCpuSource::ProcessorCount() {
    const long n = ::sysconf(_SC_NPROCESSORS_CONF);
    return n > 0 ? static_cast<std::int32_t>(std::min<long>(n, INT32_MAX)) : 1;
}

std::int32_t LinuxCpuSource::QueryPerformanceData(std::span<std::byte> buffer, std::uint32_t& bytesReturned) {
    bytesReturned = 0;
    // This one reading serves as the block's counter and as the source of its time stamp, so the
    // two agree.
    const std::int64_t mono = clocks_.monotonic100ns();
    const std::string* text = stat_.Read();
    if (!text) return kQueryReadFailed;
    const auto instances = ProcStatInstances(*text, ticksPerSecond_);
    if (instances.empty()) return kQueryReadFailed;
    // One count per 100 ns, the unit of monotonic100ns.
    constexpr std::int64_t kPerfFreq = 10'000'000;
    std::vector<std::byte> block;
    try {
        block = perf::BuildProcessorBlock(instances, mono, kPerfFreq, stamp_.At(mono));
    } catch (const std::exception&) {
        return kQueryReadFailed;
    }
    // Set before the size check, so kQueryMoreData comes with the size needed; the failures above
    // leave it 0.
    bytesReturned = static_cast<std::uint32_t>(block.size());
    if (block.size() > buffer.size()) return platform::kQueryMoreData;
    std::memcpy(buffer.data(), block.data(), block.size());
    return platform::kQuerySuccess;
}

}  // namespace hemu::posix
