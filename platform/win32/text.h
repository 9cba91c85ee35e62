#pragma once
// The core speaks UTF-8; Win32's wide functions take UTF-16.
#include <string>
#include <string_view>

namespace hemu::win32 {

// Invalid sequences become U+FFFD rather than failing: a caption or a path
// is better shown mangled than dropped.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace hemu::win32
