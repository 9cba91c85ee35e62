#pragma once
// The live readings on Windows: memory, clock and decimal mark, and the CPU
// block. OS calls only, no windows.
#include "platform/win32/win32.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cpu_source.h"
#include "platform/readings.h"
#include "sources/perf_block.h"

namespace hemu::win32 {

class Win32Readings : public platform::Readings {
public:
    Win32Readings();
    std::int32_t MemoryLoad() override;
    std::int64_t MonotonicMicros() override;
    char DecimalMark() override { return decimalMark_; }

private:
    std::int64_t frequency_ = 1;
    char decimalMark_ = '.';
};

// The registry's performance data costs milliseconds per query and, under
// Wine, holds no processor object at all; the per-processor idle times of
// NtQuerySystemInformation are cheap and real, and are handed to the core in
// the registry's block layout.
class Win32CpuSource : public platform::CpuSource {
public:
    Win32CpuSource();
    std::optional<platform::PlatformFamily> Family() override;
    std::int32_t ProcessorCount() override;
    std::int32_t QueryPerformanceData(std::span<std::byte> buffer, std::uint32_t& bytesReturned) override;

    // The 95/98 statistic does not exist on the NT family.
    std::int32_t StartStatistic(std::uint32_t& value) override;
    std::int32_t OpenStatistic() override;
    std::int32_t ReadStatistic(std::uint32_t& value) override;
    void CloseStatistic() override {}
    std::int32_t StopStatistic(std::uint32_t& value) override;

private:
    using QueryFn = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    // SYSTEM_PROCESSOR_PERFORMANCE_INFORMATION: idle, kernel, user, DPC and
    // interrupt times (100 ns each), then a 32-bit count, padded to 48 bytes.
    struct ProcessorTimes {
        LARGE_INTEGER idle, kernel, user, dpc, interrupt;
        ULONG interruptCount;
    };
    static_assert(sizeof(ProcessorTimes) == 48, "the record as the x64 ntdll writes it");
    QueryFn query_ = nullptr;
    std::int32_t processors_ = 1;
    std::int64_t perfFrequency_ = 1;
    // Kept between reads: a tick asks once a second, every second.
    std::vector<ProcessorTimes> times_;
    std::vector<std::u16string> names_;
    // The blocks' time stamp: the wall clock at start, moved on by the
    // unbiased interrupt time, which stands still while the machine sleeps.
    perf::SteadyStamp stamp_;
};

}  // namespace hemu::win32
