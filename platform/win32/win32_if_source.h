#pragma once
// The interfaces on Windows, from the IP helper: the sorted GetIfTable for
// the list, GetIfEntry2 (or, before Vista, GetIfEntry) for the counters.
#include "platform/win32/win32.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/if_source.h"

namespace hemu::win32 {

// Bytes in the system's ANSI code page as UTF-8, every byte included (a zero
// byte gives a zero character): the conversion the table's rules are given.
std::string AnsiText(std::span<const std::byte> bytes);

class Win32IfSource : public platform::IfSource {
public:
    Win32IfSource();
    ~Win32IfSource() override;
    Win32IfSource(const Win32IfSource&) = delete;
    Win32IfSource& operator=(const Win32IfSource&) = delete;

    std::optional<std::vector<platform::IfInfo>> Interfaces() override;
    // GetIfEntry2 where the IP helper has it, whose counters are 64 bits
    // wide; else the row of GetIfEntry, whose counters wrap at 32.
    std::optional<platform::IfCounters> Counters(std::uint32_t index) override;
    // GetBestInterfaceEx towards an address of the documentation ranges,
    // IPv4 first: a routing look-up, nothing is sent.
    std::optional<std::uint32_t> DefaultRouteIndex() override;
    // NotifyIpInterfaceChange, whose callback runs on a thread of the IP
    // helper and only raises a flag. Its silence proves nothing (Wine, for
    // one, may never call back), so without a call the news is Unknown.
    void WatchTable(bool on) override;
    platform::IfTableNews TableNews() override;

    // The counters do not wrap here.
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
