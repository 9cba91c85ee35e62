#pragma once
// The bytes of a settings file as text the INI edit works on, and back.
//
// Windows' profile functions read and write a file that starts with a UTF-16
// byte-order mark as UTF-16, and editors save "Unicode" files so; a UTF-8
// mark is what many editors put in front of UTF-8. Everything the program
// stores is ASCII, so the edit works on UTF-8 and the file keeps the
// encoding it came in:
//   - UTF-8 with a mark: the mark is taken off and put back;
//   - UTF-16 LE or BE with a mark: decoded to UTF-8 and encoded back;
//   - UTF-16 without a mark, as some tools write it: recognised by a first
//     unit of one NUL and one other byte (LE or BE) and NULs nowhere but in
//     the high bytes, and written back without a mark;
//   - a file that starts so but has a NUL in a low byte too: no encoding
//     known here (Unknown); read as bytes, never written;
//   - anything else: bytes, unchanged, as the system's 8-bit code page.
// Decoding and encoding again give the very same bytes for every input,
// also for broken UTF-16 (a lone surrogate is carried through as its
// generalised UTF-8 form, an odd last byte as it is).
#include <cstdint>
#include <string>
#include <string_view>

namespace hemu {

enum class IniEncoding : std::uint8_t { Bytes, Utf8Marked, Utf16Le, Utf16Be, Utf16LeUnmarked, Utf16BeUnmarked, Unknown };

struct IniDecoded {
    IniEncoding encoding = IniEncoding::Bytes;
    std::string text;  // UTF-8 (generalised) for the marked forms, else the bytes
    std::string tail;  // an odd byte after the last UTF-16 unit
};

IniDecoded DecodeIni(std::string_view bytes);

// The bytes of `text` in `encoding`, mark included; `tail` follows as it is.
// Text that came out of DecodeIni and was edited only by the INI edit
// encodes without loss.
std::string EncodeIni(IniEncoding encoding, std::string_view text, std::string_view tail = {});

}  // namespace hemu
