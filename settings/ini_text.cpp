/*
 * Finds one key in INI text and either returns its value or builds a new text with that value set.
 * Both operations trim and check the names, then share one search that walks the lines, classifies
 * each and reports where the key, or the end of its section, lies. Reading cleans up the raw value
 * found there, while writing splices a new line into a copy of the text at that place. The search
 * results are views and offsets into the caller's text, so that text must stay alive and unchanged
 * until the result string has been built.
 */
#include "settings/ini_text.h"

#include <algorithm>

namespace hemu {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size() && IsBlank(s[begin])) ++begin;
    std::size_t end = s.size();
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

// Bytes outside A to Z come back unchanged, so the bytes of multi-byte UTF-8 characters compare
// exactly, whatever the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

bool HasLineBreakOrNul(std::string_view s) {
    // The explicit length 3 keeps the NUL in the search set; without it the literal would end
    // before it.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != npos;
}

// A ']' would end the name early when read back: "a]b" would be found as "a".
bool StorableSection(std::string_view name) {
    return !name.empty() && !HasLineBreakOrNul(name) && name.find(']') == npos;
}

// Expects a trimmed name, since only the very first character is tested for '[' and ';', which
// would turn the line into a header or a comment.
bool StorableKey(std::string_view name) {
    return !name.empty() && !HasLineBreakOrNul(name) && name.find('=') == npos && name.front() != '[' &&
           name.front() != ';';
}

// One physical line: [begin, end) is its content, [end, next) its line end.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    // Equal to end only for a last line that has no line end.
    std::size_t next = 0;
};

// Walks the text line by line. The next CR and the next LF are each looked up
// with one memchr-style search and kept until passed, so the whole walk is
// linear even when one of the two never occurs.
class LineScanner {
public:
    explicit LineScanner(std::string_view text) : text_(text), cr_(text.find('\r')), lf_(text.find('\n')) {}

    // Positions must not go backwards between calls: a break already passed is forgotten, and an
    // earlier pos would get a line that runs too far.
    Line At(std::size_t pos) {
        // A break exactly at pos is kept, because it ends an empty line there.
        if (cr_ != npos && cr_ < pos) cr_ = text_.find('\r', pos);
        if (lf_ != npos && lf_ < pos) lf_ = text_.find('\n', pos);
        // npos is the largest value, so the minimum is the break that exists when the other kind
        // has run out.
        const std::size_t brk = std::min(cr_, lf_);
        if (brk == npos) return {pos, text_.size(), text_.size()};
        std::size_t next = brk + 1;
        // Joins CR LF into one line end: in "a\r\nb" the break is 1 and next goes from 2 to 3. LF
        // followed by CR stays two line ends.
        if (brk == cr_ && next == lf_) ++next;
        return {pos, brk, next};
    }

private:
    std::string_view text_;
    std::size_t cr_;
    std::size_t lf_;
};

enum class LineKind { Blank, Comment, Header, BrokenHeader, Key, Other };

// Views into the parsed line. The name is set for headers and keys only, and rawValue, still
// untrimmed, for keys only.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view rawValue;
};

ParsedLine Parse(std::string_view content) {
    const std::string_view t = Trim(content);
    if (t.empty()) return {LineKind::Blank, {}, {}};
    if (t.front() == ';') return {LineKind::Comment, {}, {}};
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        if (close == npos) return {LineKind::BrokenHeader, {}, {}};
        // Text after the ']' is ignored: "[ Main ] x" gives the name "Main".
        return {LineKind::Header, Trim(t.substr(1, close - 1)), {}};
    }
    const std::size_t eq = t.find('=');
    if (eq == npos) return {LineKind::Other, {}, {}};
    return {LineKind::Key, Trim(t.substr(0, eq)), t.substr(eq + 1)};
}

struct Location {
    bool sectionFound = false;
    Line lastContent;  // header or last non-blank, non-comment line of the section
    bool keyFound = false;
    Line keyLine;
    std::string_view rawValue;
};

// Stops as soon as the answer is known: at the key, or at the end of the
// first matching section.
Location Find(std::string_view text, std::string_view section, std::string_view key) {
    Location loc;
    bool inSection = false;
    LineScanner lines(text);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Line line = lines.At(pos);
        const ParsedLine parsed = Parse(text.substr(line.begin, line.end - line.begin));
        if (parsed.kind == LineKind::Header || parsed.kind == LineKind::BrokenHeader) {
            // Any further header ends the search, even one that repeats the section's name.
            if (inSection) break;
            if (parsed.kind == LineKind::Header && SameName(parsed.name, section)) {
                inSection = true;
                loc.sectionFound = true;
                // The header counts as content at first, so a key added to an empty section lands
                // right below it.
                loc.lastContent = line;
            }
        } else if (inSection) {
            if (parsed.kind == LineKind::Key && SameName(parsed.name, key)) {
                loc.keyFound = true;
                loc.keyLine = line;
                loc.rawValue = parsed.rawValue;
                return loc;
            }
            // In "[A]", "x=1", "", "; note", "[B]" this stays on "x=1", and a new key goes
            // directly under it.
            if (parsed.kind != LineKind::Blank && parsed.kind != LineKind::Comment) loc.lastContent = line;
        }
        pos = line.next;
    }
    return loc;
}

std::string_view DominantLineEnd(std::string_view text) {
    std::size_t crlf = 0;
    std::size_t lf = 0;
    std::size_t cr = 0;
    LineScanner lines(text);
    for (std::size_t pos = 0; pos < text.size();) {
        const Line line = lines.At(pos);
        const std::size_t endLength = line.next - line.end;
        if (endLength == 2) {
            ++crlf;
        } else if (endLength == 1) {
            ++(text[line.end] == '\n' ? lf : cr);
        }
        pos = line.next;
    }
    // LF has to beat CRLF outright but only equal CR: with 2 LF, 2 CR and 1 CRLF the answer is LF.
    if (lf > crlf && lf >= cr) return "\n";
    if (cr > crlf && cr > lf) return "\r";
    return "\r\n";
}

bool EndsWithLineEnd(std::string_view text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// Content of the text's last line, its line end excluded.
std::string_view LastLine(std::string_view text) {
    std::size_t end = text.size();
    if (end > 0 && text[end - 1] == '\n') {
        --end;
        if (end > 0 && text[end - 1] == '\r') --end;
    } else if (end > 0 && text[end - 1] == '\r') {
        --end;
    }
    // With end at 0 there is nothing to search, and end - 1 would wrap to npos and search the
    // whole text, finding the line end just removed.
    const std::size_t brk = end == 0 ? npos : text.find_last_of("\r\n", end - 1);
    const std::size_t begin = brk == npos ? 0 : brk + 1;
    return text.substr(begin, end - begin);
}

void AppendKeyLine(std::string& out, std::string_view key, std::string_view value, std::string_view eol) {
    out.append(key);
    out.push_back('=');
    out.append(value);
    out.append(eol);
}

}  // namespace

std::string IniGetValue(std::string_view text, std::string_view section, std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    if (!StorableSection(section) || !StorableKey(key)) return {};
    const Location loc = Find(text, section, key);
    if (!loc.keyFound) return {};
    std::string_view value = Trim(loc.rawValue);
    // The length test keeps a lone quote from serving as both ends. Blanks inside the quotes
    // survive, as trimming came first.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    // Without a NUL, find gives npos, so the limit wins; substr then stops at the value's own end
    // if that is shorter.
    value = value.substr(0, std::min(value.find('\0'), IniMaxValueBytes));
    return std::string(value);
}

std::optional<std::string> IniSetValue(std::string_view text, std::string_view section, std::string_view key,
                                       std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    if (!StorableSection(section) || !StorableKey(key) || HasLineBreakOrNul(value)) return std::nullopt;

    const Location loc = Find(text, section, key);
    std::string out;
    if (loc.keyFound) {
        out.reserve(text.size() + key.size() + value.size() + 1);
        // The whole content of the line is replaced, with its indentation and old spelling: "
        // Name = 1" set through "name" to "2" becomes "name=2".
        out.append(text.substr(0, loc.keyLine.begin));
        out.append(key);
        out.push_back('=');
        out.append(value);
        out.append(text.substr(loc.keyLine.end));
        return out;
    }

    const std::string_view eol = DominantLineEnd(text);
    // Covers the longest case, a new section: '[', ']' and '=' are the 3, and the four line ends
    // close the last line, the separator, the header and the key line.
    out.reserve(text.size() + section.size() + key.size() + value.size() + 4 * eol.size() + 3);
    if (loc.sectionFound) {
        const Line& after = loc.lastContent;
        out.append(text.substr(0, after.next));
        if (after.next == after.end) out.append(eol);  // only the text's last line lacks a line end
        AppendKeyLine(out, key, value, eol);
        out.append(text.substr(after.next));
        return out;
    }

    out.append(text);
    if (!text.empty()) {
        // "a=1" without a line end gets two, one to close it and one as separator; "a=1\n" gets
        // one, and "a=1\n\n" none. A last line of blanks without a line end is closed and itself
        // serves as the separator.
        const bool lastLineBlank = Trim(LastLine(text)).empty();
        if (!EndsWithLineEnd(text)) out.append(eol);
        if (!lastLineBlank) out.append(eol);
    }
    out.push_back('[');
    out.append(section);
    out.push_back(']');
    out.append(eol);
    AppendKeyLine(out, key, value, eol);
    return out;
}

}  // namespace hemu
