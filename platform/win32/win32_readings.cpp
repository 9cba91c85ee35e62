#include "platform/win32/win32_readings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "sources/perf_block.h"

namespace hemu::win32 {
namespace {

// SystemProcessorPerformanceInformation.
constexpr ULONG kProcessorPerformanceClass = 8;

// What RegOpenKeyEx answers for a key that is not there.
constexpr std::int32_t kNoStatistic = ERROR_FILE_NOT_FOUND;

std::int64_t FileTimeNow() {
    FILETIME ft{};
    ::GetSystemTimeAsFileTime(&ft);
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// 100-ns units since boot, without the time spent asleep.
std::int64_t UnbiasedNow() {
    ULONGLONG t = 0;
    ::QueryUnbiasedInterruptTime(&t);
    return static_cast<std::int64_t>(t);
}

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

// ---------------------------------------------------------------- CPU

Win32CpuSource::Win32CpuSource() {
    if (HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll"))
        query_ = reinterpret_cast<QueryFn>(
            reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtQuerySystemInformation")));
    SYSTEM_INFO si{};
    ::GetSystemInfo(&si);
    processors_ = std::max<std::int32_t>(1, static_cast<std::int32_t>(si.dwNumberOfProcessors));
    times_.resize(static_cast<std::size_t>(processors_));
    for (std::int32_t i = 0; i < processors_; ++i) {
        const std::string name = std::to_string(i);
        names_.emplace_back(name.begin(), name.end());
    }
    LARGE_INTEGER f{};
    if (::QueryPerformanceFrequency(&f) && f.QuadPart > 0) perfFrequency_ = f.QuadPart;
    stamp_.anchorFileTime = FileTimeNow();
    stamp_.anchorMonotonic = UnbiasedNow();
}

std::optional<platform::PlatformFamily> Win32CpuSource::Family() {
    OSVERSIONINFOA vi{};
    vi.dwOSVersionInfoSize = sizeof vi;
    if (!::GetVersionExA(&vi)) return std::nullopt;
    return vi.dwPlatformId == VER_PLATFORM_WIN32_NT ? platform::PlatformFamily::Nt
                                                    : platform::PlatformFamily::Windows9x;
}

std::int32_t Win32CpuSource::ProcessorCount() { return processors_; }

std::int32_t Win32CpuSource::QueryPerformanceData(std::span<std::byte> buffer, std::uint32_t& bytesReturned) {
    bytesReturned = 0;
    if (!query_) return ERROR_PROC_NOT_FOUND;
    ULONG got = 0;
    const LONG status = query_(kProcessorPerformanceClass, times_.data(),
                               static_cast<ULONG>(times_.size() * sizeof(ProcessorTimes)), &got);
    if (status < 0) return ERROR_GEN_FAILURE;
    const std::size_t n = std::min<std::size_t>(times_.size(), got / sizeof(ProcessorTimes));
    if (n == 0) return ERROR_GEN_FAILURE;

    std::vector<perf::ProcessorIdle> instances;
    instances.reserve(n + 1);
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        instances.push_back({names_[i], times_[i].idle.QuadPart});
        sum += times_[i].idle.QuadPart;
    }
    // As the registry's "_Total": the mean over the processors.
    instances.push_back({u"_Total", sum / static_cast<std::int64_t>(n)});

    LARGE_INTEGER pc{};
    ::QueryPerformanceCounter(&pc);
    const std::vector<std::byte> block =
        perf::BuildProcessorBlock(instances, pc.QuadPart, perfFrequency_, stamp_.At(UnbiasedNow()));
    if (block.size() > buffer.size()) {
        bytesReturned = static_cast<std::uint32_t>(block.size());
        return platform::kQueryMoreData;
    }
    std::copy(block.begin(), block.end(), buffer.begin());
    bytesReturned = static_cast<std::uint32_t>(block.size());
    return platform::kQuerySuccess;
}

std::int32_t Win32CpuSource::StartStatistic(std::uint32_t&) { return kNoStatistic; }
std::int32_t Win32CpuSource::OpenStatistic() { return kNoStatistic; }
std::int32_t Win32CpuSource::ReadStatistic(std::uint32_t&) { return kNoStatistic; }
std::int32_t Win32CpuSource::StopStatistic(std::uint32_t&) { return kNoStatistic; }

}  // namespace hemu::win32
