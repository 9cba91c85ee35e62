#include "platform/win32/win32_readings.h"

#include <algorithm>
#include <string>

namespace hemu::win32 {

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


}  // namespace hemu::win32
