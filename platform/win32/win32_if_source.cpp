#include "platform/win32/win32_if_source.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <netioapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/win32/text.h"
#include "platform/win32/win32_if_table.h"

namespace hemu::win32 {
namespace {

// The table's rules read the row by these offsets.
static_assert(sizeof(MIB_IFROW) == ifrow::kSize);
static_assert(offsetof(MIB_IFROW, dwIndex) == ifrow::kIndex);
static_assert(offsetof(MIB_IFROW, dwType) == ifrow::kType);
static_assert(offsetof(MIB_IFROW, dwOperStatus) == ifrow::kOperStatus);
static_assert(offsetof(MIB_IFROW, dwDescrLen) == ifrow::kDescrLen);
static_assert(offsetof(MIB_IFROW, bDescr) == ifrow::kDescr);
static_assert(sizeof(MIB_IFROW::bDescr) == ifrow::kDescrSize);
static_assert(offsetof(MIB_IFTABLE, table) == kTableHeaderSize);
static_assert(ERROR_INSUFFICIENT_BUFFER == kInsufficientBuffer && NO_ERROR == kNoError);

std::uint32_t GetSortedIfTable(std::span<std::byte> buffer, std::uint32_t& size) {
    ULONG n = static_cast<ULONG>(std::min<std::size_t>(size, buffer.size()));
    auto* table = n > 0 ? reinterpret_cast<MIB_IFTABLE*>(buffer.data()) : nullptr;
    const DWORD rc = ::GetIfTable(table, &n, TRUE);
    size = static_cast<std::uint32_t>(n);
    return static_cast<std::uint32_t>(rc);
}

}  // namespace

std::string AnsiText(std::span<const std::byte> bytes) {
    if (bytes.empty()) return {};
    const auto* src = reinterpret_cast<const char*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    const int wide = ::MultiByteToWideChar(CP_ACP, 0, src, len, nullptr, 0);
    if (wide <= 0) return {};
    std::wstring w(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, src, len, w.data(), wide);
    return Narrow(w);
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

std::optional<std::vector<platform::IfInfo>> Win32IfSource::Interfaces() {
    const auto table = ReadIfTable(GetSortedIfTable);
    if (!table) return std::nullopt;
    return ParseIfTable(*table, AnsiText);
}

std::optional<platform::IfCounters> Win32IfSource::Counters(std::uint32_t index) {
    if (getIfEntry2_) {
        MIB_IF_ROW2 row{};
        row.InterfaceIndex = index;
        if (getIfEntry2_(&row) != NO_ERROR) return std::nullopt;
        return platform::IfCounters{row.InOctets, row.OutOctets, false};
    }
    MIB_IFROW row{};
    row.dwIndex = index;
    if (::GetIfEntry(&row) != NO_ERROR) return std::nullopt;
    return platform::IfCounters{row.dwInOctets, row.dwOutOctets, true};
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

}  // namespace hemu::win32
