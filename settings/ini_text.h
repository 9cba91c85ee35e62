#pragma once
// Reading and writing one value of INI-style text, without touching a file.
//
// Layout understood:
//   - A line whose first non-blank character is '[' is a section header; the
//     name is the text up to the first ']', without surrounding blanks/tabs.
//     A '[' line without ']' is a broken header: it ends the section before
//     it and starts one that no name matches, so its keys never leak into the
//     previous section.
//   - A line whose first non-blank character is ';' is a comment.
//   - Any other line holding '=' is a key line: the name is the text before
//     the first '=', the value everything after it.
//   - Lines before the first header, and lines without '=', belong to no key.
//   - Line ends CRLF, LF and CR alone are all accepted, mixed in any way.
// Names match without regard to ASCII letter case, after trimming blanks and
// tabs. Only the first section with a matching name counts, and in it only
// the first matching key; later duplicates are left alone by both reading and
// writing, so the two always agree.
//
// Both operations make one linear pass over the text and allocate no more
// than the result; any bytes (NULs, binary garbage, lines of any length, no
// final line end) are safe.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hemu {

// A value longer than this is returned cut to its first IniMaxValueBytes bytes.
inline constexpr std::size_t IniMaxValueBytes = 254;

// The value of key in section: surrounding blanks/tabs removed, then one pair
// of quotes (" or ') that encloses it whole, then cut at the first NUL byte and
// at IniMaxValueBytes. "" when the section or the key is absent, or when a name
// could never be stored (see IniSetValue).
std::string IniGetValue(std::string_view text, std::string_view section, std::string_view key);

// The text with key in section set to value, written as "key=value" with the
// value unchanged (a leading blank stays in the file):
//   - the first matching key line of the first matching section is replaced in
//     place, keeping its own line end;
//   - otherwise the key is added after the section's last line that is neither
//     blank nor a comment (a comment just above the next header usually
//     belongs to that next section);
//   - otherwise the section header and the key are appended at the end, after
//     one blank separator line when the text does not already end with one.
// Every other byte stays as it was. A new line ends with the text's dominant
// line end (ties go to CRLF, then LF); a text without any line end gets CRLF.
// A last line without a line end gets one when something is added after it.
//
// nullopt when the request cannot be stored faithfully: an empty name (after
// trimming), a section name holding ']', a key name holding '=' or starting
// with '[' or ';', or any name or value holding CR, LF or NUL (those would
// split or hide the line).
std::optional<std::string> IniSetValue(std::string_view text, std::string_view section,
                                       std::string_view key, std::string_view value);

}  // namespace hemu
