#pragma once
// The live readings on Windows: memory, clock and decimal mark, the CPU
// block, and the IP helper interface table. OS calls only, no windows.
#include "platform/win32/win32.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cpu_source.h"
#include "platform/if_source.h"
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

class Win32IfSource : public platform::IfSource {
public:
    Win32IfSource();
    ~Win32IfSource() override;
    Win32IfSource(const Win32IfSource&) = delete;
    Win32IfSource& operator=(const Win32IfSource&) = delete;

    std::uint32_t GetIfTable(std::span<std::byte> buffer, std::uint32_t& size) override;
    std::uint32_t GetIfEntry(platform::IfRowBytes& row) override;
    // GetIfEntry2 where the IP helper has it (Vista and later).
    std::uint32_t GetIfEntry64(std::uint32_t index, platform::IfCounters64& counters) override;
    // GetBestInterfaceEx towards an address of the documentation ranges,
    // IPv4 first: a routing look-up, nothing is sent.
    std::optional<std::uint32_t> DefaultRouteIndex() override;
    // NotifyIpInterfaceChange, whose callback runs on a thread of the IP
    // helper and only raises a flag. Its silence proves nothing (Wine, for
    // one, may never call back), so without a call the news is Unknown.
    void WatchTable(bool on) override;
    platform::IfTableNews TableNews() override;
    std::string AnsiToText(std::span<const std::byte> bytes) const override;

    // The interface rows have 64-bit counters here.
    bool HasWideCounters() const { return getIfEntry2_ != nullptr; }

private:
    static void WINAPI OnInterfaceChange(void* context, void* row, int type);

    using GetIfEntry2Fn = DWORD(WINAPI*)(void* row);
    using NotifyFn = DWORD(WINAPI*)(USHORT family, void (WINAPI*)(void*, void*, int), void* context, BOOLEAN initial,
                                    HANDLE* handle);
    using CancelFn = DWORD(WINAPI*)(HANDLE handle);
    GetIfEntry2Fn getIfEntry2_ = nullptr;
    NotifyFn notify_ = nullptr;
    CancelFn cancel_ = nullptr;
    HANDLE notification_ = nullptr;
    std::atomic<bool> changed_{false};
};

}  // namespace hemu::win32
