#include "platform/win32/win32_cpu_source.h"

#include <algorithm>

namespace hemu::win32 {
namespace {

// SystemProcessorPerformanceInformation.
constexpr ULONG kProcessorPerformanceClass = 8;

// 100-ns units since boot, without the time spent asleep.
std::int64_t UnbiasedNow() {
    ULONGLONG t = 0;
    ::QueryUnbiasedInterruptTime(&t);
    return static_cast<std::int64_t>(t);
}

}  // namespace

Win32CpuSource::Win32CpuSource() {
    if (HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll"))
        query_ = reinterpret_cast<QueryFn>(
            reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtQuerySystemInformation")));
    SYSTEM_INFO si{};
    ::GetSystemInfo(&si);
    processors_ = std::max<std::int32_t>(1, static_cast<std::int32_t>(si.dwNumberOfProcessors));
    records_.resize(static_cast<std::size_t>(processors_));
    idle_.assign(static_cast<std::size_t>(processors_), 0);
}

std::optional<platform::CpuFailure> Win32CpuSource::ReadTimes(platform::CpuTimes& times) {
    if (!query_) return platform::CpuFailure::Unreadable;
    times.stamp100ns = UnbiasedNow();
    ULONG got = 0;
    const LONG status = query_(kProcessorPerformanceClass, records_.data(),
                               static_cast<ULONG>(records_.size() * sizeof(ProcessorTimes)), &got);
    if (status < 0) return platform::CpuFailure::Unreadable;
    const std::size_t n = std::min<std::size_t>(records_.size(), got / sizeof(ProcessorTimes));
    if (n == 0) return platform::CpuFailure::NoProcessors;
    for (std::size_t i = 0; i < n; ++i) idle_[i] = records_[i].idle.QuadPart;
    times.idle100ns.assign(idle_.begin(), idle_.end());
    // The system may describe fewer processors than it counted (one taken
    // away since): the rest hold old times and are left out.
    times.reached.assign(idle_.size(), false);
    std::fill(times.reached.begin(), times.reached.begin() + static_cast<std::ptrdiff_t>(n), true);
    return std::nullopt;
}

}  // namespace hemu::win32
