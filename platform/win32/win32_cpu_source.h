#pragma once
// The processors' idle times on Windows. The registry's performance data
// costs milliseconds per query and, under Wine, holds no processor object at
// all; NtQuerySystemInformation's per-processor times are cheap and real.
#include "platform/win32/win32.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cpu_source.h"

namespace hemu::win32 {

class Win32CpuSource : public platform::CpuSource {
public:
    Win32CpuSource();
    // The processors of GetSystemInfo, the ones the query below describes.
    std::int32_t ProcessorCount() override { return processors_; }
    // Stamped with the unbiased interrupt time, which is never set and
    // stands still while the machine sleeps, as the idle times do.
    std::optional<platform::CpuFailure> ReadTimes(platform::CpuTimes& times) override;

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
    // Kept between reads: a tick asks once a second, every second.
    std::vector<ProcessorTimes> records_;
    // The last idle time of each processor, for one the query left out.
    std::vector<std::int64_t> idle_;
};

}  // namespace hemu::win32
