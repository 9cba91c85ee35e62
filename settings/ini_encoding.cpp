#include "settings/ini_encoding.h"

namespace hemu {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr char32_t kReplacement = 0xFFFD;

// The size of cp decides the byte count: 0x20AC takes three bytes, E2 82 AC, from its top 4,
// middle 6 and low 6 bits.
void AppendUtf8(std::string& out, char32_t cp) {
    auto byte = [&out](char32_t v) { out.push_back(static_cast<char>(static_cast<unsigned char>(v))); };
    if (cp < 0x80) {
        byte(cp);
    } else if (cp < 0x800) {
        byte(0xC0 | (cp >> 6));
        byte(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Lone surrogates too: the generalised form keeps them.
        byte(0xE0 | (cp >> 12));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    } else {
        byte(0xF0 | (cp >> 18));
        byte(0x80 | ((cp >> 12) & 0x3F));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    }
}

// The caller keeps at + 1 inside bytes. Going through unsigned char stops a byte of 0x80 or more
// from being sign-extended over the other half.
char16_t UnitAt(std::string_view bytes, std::size_t at, bool bigEndian) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

bool IsHigh(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void DecodeUtf16(std::string_view body, bool bigEndian, IniDecoded& out) {
    const std::size_t units = body.size() / 2;
    out.text.reserve(body.size());
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = UnitAt(body, 2 * i, bigEndian);
        if (IsHigh(u) && i + 1 < units) {
            const char32_t next = UnitAt(body, 2 * i + 2, bigEndian);
            if (IsLow(next)) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                AppendUtf8(out.text, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        // An unpaired high surrogate consumes only itself, so the unit after it can still start a
        // pair.
        AppendUtf8(out.text, u);
    }
    if (body.size() % 2 != 0) out.tail = std::string(body.substr(body.size() - 1));
}

// The next code point of generalised UTF-8 at `at`, moving past it; a byte
// that starts no valid sequence stands for the replacement character.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII; they end up
    // with length 0, as stray continuation bytes do.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        least = 0x10000;
    }
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[at + k]);
        if ((c & 0xC0) != 0x80) {
            // Only the lead is consumed, so the bytes after it are looked at again: E2 41 42 gives
            // the replacement character, then "AB".
            ++at;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0) and values past Unicode (F4 90 80 80 gives
    // 0x110000). Surrogates pass on purpose: ED A0 80 gives 0xD800, which EncodeUtf16 writes back
    // as a lone unit.
    if (cp < least || cp > 0x10FFFF) {
        ++at;
        return kReplacement;
    }
    at += length;
    return cp;
}

void AppendUnit(std::string& out, char32_t unit, bool bigEndian) {
    const auto high = static_cast<char>(static_cast<unsigned char>(unit >> 8));
    const auto low = static_cast<char>(static_cast<unsigned char>(unit & 0xFF));
    if (bigEndian) {
        out.push_back(high);
        out.push_back(low);
    } else {
        out.push_back(low);
        out.push_back(high);
    }
}

std::string EncodeUtf16(std::string_view text, bool bigEndian, bool marked) {
    std::string out;
    out.reserve(2 * text.size() + 2);
    if (marked) AppendUnit(out, 0xFEFF, bigEndian);
    for (std::size_t at = 0; at < text.size();) {
        const char32_t cp = NextCodePoint(text, at);
        if (cp >= 0x10000) {
            AppendUnit(out, 0xD800 + ((cp - 0x10000) >> 10), bigEndian);
            AppendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF), bigEndian);
        } else {
            AppendUnit(out, cp, bigEndian);
        }
    }
    return out;
}

// What a file without a mark holds. UTF-16 text starts with an ASCII
// character here (a section, a comment, a key), so its first unit has one
// NUL byte, the high one; 8-bit text has none there. The rest of the file
// must agree: a NUL in the other byte of any unit (U+4E00, U+0000) leaves
// the file Unknown rather than guessed at. Stray NULs elsewhere in an 8-bit
// file leave it bytes, as it always was.
IniEncoding UnmarkedEncoding(std::string_view bytes) {
    if (bytes.size() < 2 || (bytes[0] == '\0') == (bytes[1] == '\0')) return IniEncoding::Bytes;
    const std::size_t highByte = bytes[1] == '\0' ? 1 : 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0' && i % 2 != highByte) return IniEncoding::Unknown;
    return highByte == 1 ? IniEncoding::Utf16LeUnmarked : IniEncoding::Utf16BeUnmarked;
}

}  // namespace

IniDecoded DecodeIni(std::string_view bytes) {
    IniDecoded out;
    if (bytes.starts_with(kUtf8Mark)) {
        out.encoding = IniEncoding::Utf8Marked;
        out.text = std::string(bytes.substr(kUtf8Mark.size()));
    } else if (bytes.starts_with("\xFF\xFE")) {
        out.encoding = IniEncoding::Utf16Le;
        DecodeUtf16(bytes.substr(2), false, out);
    } else if (bytes.starts_with("\xFE\xFF")) {
        out.encoding = IniEncoding::Utf16Be;
        DecodeUtf16(bytes.substr(2), true, out);
    } else {
        out.encoding = UnmarkedEncoding(bytes);
        if (out.encoding == IniEncoding::Utf16LeUnmarked || out.encoding == IniEncoding::Utf16BeUnmarked)
            DecodeUtf16(bytes, out.encoding == IniEncoding::Utf16BeUnmarked, out);
        else
            out.text = std::string(bytes);
    }
    return out;
}

std::string EncodeIni(IniEncoding encoding, std::string_view text, std::string_view tail) {
    std::string out;
    switch (encoding) {
        case IniEncoding::Bytes:
        case IniEncoding::Unknown: out = std::string(text); break;
        case IniEncoding::Utf8Marked: out = std::string(kUtf8Mark) + std::string(text); break;
        case IniEncoding::Utf16Le: out = EncodeUtf16(text, false, true); break;
        case IniEncoding::Utf16Be: out = EncodeUtf16(text, true, true); break;
        case IniEncoding::Utf16LeUnmarked: out = EncodeUtf16(text, false, false); break;
        case IniEncoding::Utf16BeUnmarked: out = EncodeUtf16(text, true, false); break;
    }
    out.append(tail);
    return out;
}

}  // namespace hemu
