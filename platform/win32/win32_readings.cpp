#include "platform/win32/win32_readings.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <netioapi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/text.h"

namespace hemu::win32 {
namespace {

static_assert(sizeof(MIB_IFROW) == platform::kIfRowSize, "the core parses the IP helper's row layout");

}  // namespace

// ---------------------------------------------------------------- readings

Win32Readings::Win32Readings() {
    LARGE_INTEGER f{};
    if (::QueryPerformanceFrequency(&f) && f.QuadPart > 0) frequency_ = f.QuadPart;
    wchar_t mark[8] = {};
    // A mark outside ASCII cannot be one char of UTF-8; the point stands in.
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark, 8) > 1 && mark[0] > 0 && mark[0] < 0x80)
        decimalMark_ = static_cast<char>(mark[0]);
}

std::int32_t Win32Readings::MemoryLoad() {
    MEMORYSTATUSEX ms{};
    ms.dwLength = sizeof ms;
    if (!::GlobalMemoryStatusEx(&ms)) return 0;
    return static_cast<std::int32_t>(std::min<DWORD>(ms.dwMemoryLoad, 100));
}

std::int64_t Win32Readings::MonotonicMicros() {
    LARGE_INTEGER c{};
    ::QueryPerformanceCounter(&c);
    // Split so that the product cannot overflow for any uptime.
    const std::int64_t whole = c.QuadPart / frequency_;
    const std::int64_t rest = c.QuadPart % frequency_;
    return whole * 1000000 + rest * 1000000 / frequency_;
}

// ---------------------------------------------------------------- interfaces

std::uint32_t Win32IfSource::GetIfTable(std::span<std::byte> buffer, std::uint32_t& size) {
    ULONG n = static_cast<ULONG>(std::min<std::size_t>(size, buffer.size()));
    auto* table = n > 0 ? reinterpret_cast<MIB_IFTABLE*>(buffer.data()) : nullptr;
    const DWORD rc = ::GetIfTable(table, &n, TRUE);
    size = static_cast<std::uint32_t>(n);
    return static_cast<std::uint32_t>(rc);
}

std::uint32_t Win32IfSource::GetIfEntry(platform::IfRowBytes& row) {
    MIB_IFROW r;
    std::memcpy(&r, row.data(), sizeof r);
    const DWORD rc = ::GetIfEntry(&r);
    if (rc == NO_ERROR) std::memcpy(row.data(), &r, sizeof r);
    return static_cast<std::uint32_t>(rc);
}

Win32IfSource::Win32IfSource() {
    // Looked up, not imported: before Vista the IP helper has none of these,
    // and the 32-bit row serves.
    if (HMODULE iphlpapi = ::GetModuleHandleW(L"iphlpapi.dll")) {
        auto find = [&](const char* name) { return reinterpret_cast<void*>(::GetProcAddress(iphlpapi, name)); };
        getIfEntry2_ = reinterpret_cast<GetIfEntry2Fn>(find("GetIfEntry2"));
        notify_ = reinterpret_cast<NotifyFn>(find("NotifyIpInterfaceChange"));
        cancel_ = reinterpret_cast<CancelFn>(find("CancelMibChangeNotify2"));
    }
}

Win32IfSource::~Win32IfSource() { WatchTable(false); }

std::uint32_t Win32IfSource::GetIfEntry64(std::uint32_t index, platform::IfCounters64& counters) {
    if (!getIfEntry2_) return platform::kErrorNotSupported;
    MIB_IF_ROW2 row{};
    row.InterfaceIndex = index;
    const DWORD rc = getIfEntry2_(&row);
    if (rc != NO_ERROR) return static_cast<std::uint32_t>(rc);
    counters = {row.InOctets, row.OutOctets};
    return platform::kNoError;
}

std::optional<std::uint32_t> Win32IfSource::DefaultRouteIndex() {
    // 192.0.2.1 and 2001:db8::1 are reserved for documentation (RFC 5737,
    // RFC 3849): no host has them, so only a default route leads there.
    DWORD index = 0;
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    const unsigned char doc4[4] = {192, 0, 2, 1};
    std::memcpy(&v4.sin_addr, doc4, sizeof doc4);
    if (::GetBestInterfaceEx(reinterpret_cast<sockaddr*>(&v4), &index) == NO_ERROR && index != 0) return index;
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    const unsigned char doc[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::memcpy(&v6.sin6_addr, doc, sizeof doc);
    if (::GetBestInterfaceEx(reinterpret_cast<sockaddr*>(&v6), &index) == NO_ERROR && index != 0) return index;
    return std::nullopt;
}

void WINAPI Win32IfSource::OnInterfaceChange(void* context, void*, int) {
    static_cast<Win32IfSource*>(context)->changed_.store(true, std::memory_order_relaxed);
}

void Win32IfSource::WatchTable(bool on) {
    if (!on) {
        // Returns once no callback runs any more.
        if (notification_ && cancel_) cancel_(notification_);
        notification_ = nullptr;
        return;
    }
    if (notification_ || !notify_) return;
    changed_.store(false, std::memory_order_relaxed);
    HANDLE handle = nullptr;
    if (notify_(AF_UNSPEC, &Win32IfSource::OnInterfaceChange, this, FALSE, &handle) == NO_ERROR)
        notification_ = handle;
}

platform::IfTableNews Win32IfSource::TableNews() {
    if (notification_ && changed_.exchange(false, std::memory_order_relaxed)) return platform::IfTableNews::Changed;
    return platform::IfTableNews::Unknown;
}

std::string Win32IfSource::AnsiToText(std::span<const std::byte> bytes) const {
    if (bytes.empty()) return {};
    const auto* src = reinterpret_cast<const char*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    const int wide = ::MultiByteToWideChar(CP_ACP, 0, src, len, nullptr, 0);
    if (wide <= 0) return {};
    std::wstring w(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, src, len, w.data(), wide);
    return Narrow(w);
}

}  // namespace hemu::win32
