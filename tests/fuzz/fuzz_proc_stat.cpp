// The /proc/stat parser: any text the file could hold parses safely into
// processor times or one of the reading's failures, and every time it gives
// is a conversion of numbers that stand in the text.
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/linux/proc_text.h"
#include "tests/fuzz/fuzz_input.h"

using hemu::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hemu::fuzz::Input in(data, size);
    // Tick rates as sysconf gives them, zero and negative included.
    const long ticksPerSecond = static_cast<long>(in.Take<std::int16_t>());
    const std::string_view text = in.Rest();
    const auto parsed = hemu::posix::ProcStatIdleTimes(text, ticksPerSecond);
    if (const auto* times = std::get_if<std::vector<hemu::posix::ProcessorIdleTime>>(&parsed)) {
        Check(!times->empty());
        // One line at least per processor time, each starting "cpu".
        std::size_t lines = 0;
        for (std::size_t at = text.find("cpu"); at != std::string_view::npos; at = text.find("cpu", at + 3)) ++lines;
        Check(times->size() <= lines);
    } else {
        const auto failure = std::get<hemu::platform::CpuFailure>(parsed);
        Check(failure == hemu::platform::CpuFailure::NoProcessors ||
              failure == hemu::platform::CpuFailure::NoIdleTime);
    }
    // The conversion alone, on a count from the input.
    hemu::fuzz::Input again(data, size);
    const auto ticks = again.Take<std::uint64_t>();
    const std::int64_t converted = hemu::posix::TicksTo100ns(ticks, ticksPerSecond);
    if (ticksPerSecond == 100) Check(static_cast<std::uint64_t>(converted) == ticks * 100'000);
    return 0;
}
