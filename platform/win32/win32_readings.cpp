#include "platform/win32/win32_readings.h"

#include <algorithm>
#include <string>

namespace hemu::win32 {

Win32Readings::Win32Readings() {
    LARGE_INTEGER f{};
    // On failure the frequency stays 1, so MonotonicMicros never divides by zero.
    if (::QueryPerformanceFrequency(&f) && f.QuadPart > 0) frequency_ = f.QuadPart;
    // The length returned counts the terminating null, so more than 1 means there is at least one
    // character; only the first is kept.
    wchar_t mark[8] = {};
    // A mark outside ASCII cannot be one char of UTF-8; the point stands in.
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark, 8) > 1 && mark[0] > 0 && mark[0] < 0x80)
        decimalMark_ = static_cast<char>(mark[0]);
}

std::int32_t Win32Readings::MemoryLoad() {
    MEMORYSTATUSEX ms{};
    ms.dwLength = sizeof ms;
    // A failed query reads as a load of 0, which the caller cannot tell from a real 0.
    if (!::GlobalMemoryStatusEx(&ms)) return 0;
    return static_cast<std::int32_t>(std::min<DWORD>(ms.dwMemoryLoad, 100));
}

std::int64_t Win32Readings::MonotonicMicros() {
    LARGE_INTEGER c{};
    ::QueryPerformanceCounter(&c);
    // Split so that the product cannot overflow for any uptime.
    const std::int64_t whole = c.QuadPart / frequency_;
    // The rest is below one second's ticks. At 10,000,000 ticks a second, a count of 25,000,003
    // gives whole 2 and rest 5,000,003, hence 2,000,000 + 500,000 = 2,500,000 microseconds.
    const std::int64_t rest = c.QuadPart % frequency_;
    return whole * 1000000 + rest * 1000000 / frequency_;
}

std::int64_t Win32Readings::WallClockMillis() {
    FILETIME ft{};
    ::GetSystemTimeAsFileTime(&ft);
    const std::int64_t since1601 =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    // 100-ns units from 1601 to 1970.
    constexpr std::int64_t kFrom1601To1970 = 116'444'736'000'000'000;
    return (since1601 - kFrom1601To1970) / 10'000;
}

std::int32_t Win32Readings::LocalOffsetSeconds() {
    // Asked afresh each time, so that a change of zone or of daylight saving
    // counts at once.
    TIME_ZONE_INFORMATION zone{};
    const DWORD which = ::GetTimeZoneInformation(&zone);
    if (which == TIME_ZONE_ID_INVALID) return 0;
    LONG bias = zone.Bias;
    if (which == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
    else if (which == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
    return static_cast<std::int32_t>(-bias * 60);
}

}  // namespace hemu::win32
