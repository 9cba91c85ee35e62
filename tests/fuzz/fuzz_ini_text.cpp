// The INI text reader and writer, and the encodings around them: any text
// is safe to read and to edit; a value written reads back; every other byte
// stays as it was; decoding and encoding give the input back; a save of
// several keys is all of them in one replacement or nothing.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/fake/fake_platform.h"
#include "settings/ini.h"
#include "settings/ini_encoding.h"
#include "settings/ini_text.h"
#include "tests/fuzz/fuzz_input.h"

using hemu::fuzz::Check;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string s) {
    while (!s.empty() && IsBlank(s.front())) s.erase(s.begin());
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
    return s;
}

bool IsAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool HasNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// One save of two keys through the settings file, as the program saves:
// either the file is exactly both edits in its own encoding, replaced once
// (or not at all when nothing changes), or the save fails and the file is
// as it was. `how` picks a file that exists, none, or a replacement that fails.
void CheckOneSave(const std::string& section, const std::string& key, const std::string& value,
                  std::string_view bytes, unsigned how) {
    hemu::fake::FakeToolkit toolkit;
    hemu::fake::FakeFiles files(toolkit);
    hemu::Ini ini(files);
    const std::string path = ini.SettingsFile();
    const bool exists = how != 1;
    if (exists) files.files[path] = std::string(bytes);
    files.failWrites = how == 2;
    const hemu::IniEntry entries[] = {{section, key, value}, {"Color", "mem", " 65535"}};
    const hemu::platform::FileWrite saved = ini.WriteSettings(entries);

    const std::string_view before = exists ? bytes : std::string_view();
    const hemu::IniDecoded decoded = hemu::DecodeIni(before);
    auto edited = hemu::IniSetValue(decoded.text, section, key, value);
    if (edited) edited = hemu::IniSetValue(*edited, "Color", "mem", " 65535");
    // A file in no known encoding is never written, whatever the edit.
    if (decoded.encoding == hemu::IniEncoding::Unknown) edited.reset();
    const std::string expected = edited ? hemu::EncodeIni(decoded.encoding, *edited, decoded.tail) : "";
    const bool changes = edited && (!exists || expected != before);
    Check(saved.ok == (edited && (!changes || !files.failWrites)));
    Check(!saved.ok == !saved.reason.empty());
    Check(files.writes == (saved.ok && changes ? 1 : 0));
    if (saved.ok) {
        Check(files.files.at(path) == expected);
    } else if (exists) {
        Check(files.files.at(path) == bytes);
    } else {
        Check(files.files.count(path) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hemu::fuzz::Input in(data, size);
    const std::string section = in.TakeString(12);
    const std::string key = in.TakeString(12);
    std::string value = in.TakeString(40);
    const std::string_view bytes = in.Rest();

    CheckOneSave(section, key, value, bytes, static_cast<unsigned>(size % 3));

    const hemu::IniDecoded decoded = hemu::DecodeIni(bytes);
    Check(hemu::EncodeIni(decoded.encoding, decoded.text, decoded.tail) == bytes);
    const std::string& text = decoded.text;

    const std::string before = hemu::IniGetValue(text, section, key);
    Check(before.size() <= hemu::IniMaxValueBytes);

    const auto updated = hemu::IniSetValue(text, section, key, value);
    if (!updated) return 0;
    // The value as a reader gets it back: without surrounding blanks, one
    // pair of enclosing quotes, a NUL and what follows, or more than 254 bytes.
    std::string expected = Trim(value);
    if (expected.size() >= 2 && (expected.front() == '"' || expected.front() == '\'') &&
        expected.back() == expected.front())
        expected = expected.substr(1, expected.size() - 2);
    expected = expected.substr(0, std::min(expected.find('\0'), hemu::IniMaxValueBytes));
    Check(hemu::IniGetValue(*updated, section, key) == expected);

    // What differs is one line at most in the old text and, in the new one,
    // the key's line with at most a header and line ends around it.
    std::size_t prefix = 0;
    while (prefix < text.size() && prefix < updated->size() && text[prefix] == (*updated)[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < text.size() - prefix && suffix < updated->size() - prefix &&
           text[text.size() - 1 - suffix] == (*updated)[updated->size() - 1 - suffix])
        ++suffix;
    const std::string_view oldMiddle = std::string_view(text).substr(prefix, text.size() - prefix - suffix);
    const std::string_view newMiddle =
        std::string_view(*updated).substr(prefix, updated->size() - prefix - suffix);
    Check(!HasLineBreak(oldMiddle));
    Check(newMiddle.size() <= section.size() + key.size() + value.size() + 16);

    // Writing the same value again changes nothing; encoding the edit keeps
    // the file's encoding.
    Check(hemu::IniSetValue(*updated, section, key, value) == *updated);
    const std::string encoded = hemu::EncodeIni(decoded.encoding, *updated, decoded.tail);
    const hemu::IniDecoded again = hemu::DecodeIni(encoded);
    // Names and values the program stores are ASCII without NULs; those keep
    // an unmarked UTF-16 file recognisable and survive any encoding.
    const bool stored = IsAscii(section) && IsAscii(key) && IsAscii(value) && !HasNul(section) && !HasNul(key) &&
                        !HasNul(value);
    const bool unmarked = decoded.encoding == hemu::IniEncoding::Utf16LeUnmarked ||
                          decoded.encoding == hemu::IniEncoding::Utf16BeUnmarked;
    Check(again.encoding == decoded.encoding || decoded.encoding == hemu::IniEncoding::Bytes ||
          decoded.encoding == hemu::IniEncoding::Unknown || (unmarked && !stored));
    if (decoded.encoding != hemu::IniEncoding::Bytes && decoded.encoding != hemu::IniEncoding::Unknown && stored)
        Check(hemu::IniGetValue(again.text, section, key) == expected);
    return 0;
}
