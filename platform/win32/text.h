#pragma once
// The core speaks UTF-8; Win32's wide functions take UTF-16.
#include <string>
#include <string_view>

#include "common/program_name.h"

namespace hemu::win32 {

// Invalid sequences become U+FFFD rather than failing: a caption or a path
// is better shown mangled than dropped.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The program's name for the places that cannot build a string, such as the
// box that reports a failure of the core.
inline constexpr std::wstring_view kProgramNameWide = L"Hemu";

constexpr bool SameAsciiName(std::wstring_view wide, std::string_view narrow) {
    if (wide.size() != narrow.size()) return false;
    for (std::size_t i = 0; i < wide.size(); ++i)
        if (wide[i] != static_cast<wchar_t>(narrow[i])) return false;
    return true;
}
static_assert(SameAsciiName(kProgramNameWide, kProgramName));

}  // namespace hemu::win32
