#pragma once
// The live readings on Windows: memory, clock and decimal mark, and the IP
// helper interface table (the processors are in win32_cpu_source.h). OS
// calls only, no windows.
#include "platform/win32/win32.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/if_source.h"
#include "platform/readings.h"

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
