#include "history/totals_file.h"

#include "history/calendar.h"

namespace hemu {

namespace {

constexpr std::string_view kFirstLine = "Hemu traffic totals";

std::string Escaped(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        if (text[i] == '\\') out += '\\';
        else if (text[i] == 'n') out += '\n';
        else if (text[i] == 'r') out += '\r';
        else return std::nullopt;
    }
    return out;
}

std::optional<std::uint64_t> Count(std::string_view text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// The next field up to a tab, and the rest after it.
std::string_view Field(std::string_view& rest) {
    const std::size_t tab = rest.find('\t');
    const std::string_view field = rest.substr(0, tab);
    rest = tab == std::string_view::npos ? std::string_view{} : rest.substr(tab + 1);
    return field;
}

}  // namespace

std::string FormatTotalsFile(const TrafficLedger& ledger) {
    std::string text = std::string(kFirstLine) + "\n# day\tbytes sent\tbytes received\tinterface\n";
    for (const auto& [name, days] : ledger.ByInterface()) {
        const std::string shownName = Escaped(name);
        for (const auto& [day, bytes] : days)
            text += DayText(day) + "\t" + std::to_string(bytes.sent) + "\t" + std::to_string(bytes.received) + "\t" +
                    shownName + "\n";
    }
    return text;
}

TotalsFileParse ParseTotalsFile(std::string_view text) {
    TotalsFileParse parse;
    auto fail = [&](std::size_t line, const std::string& what) {
        parse.ledger = {};
        parse.problem = "line " + std::to_string(line) + ": " + what;
        return parse;
    };
    bool headed = false;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        // An editor may have saved it with CR LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!headed) {
            if (line != kFirstLine) return fail(lineNumber, "the first line is not \"" + std::string(kFirstLine) + "\"");
            headed = true;
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        std::string_view rest = line;
        const std::string_view dayText = Field(rest);
        const std::string_view sentText = Field(rest);
        const std::string_view receivedText = Field(rest);
        const auto day = ParseDayText(dayText);
        if (!day) {
            std::string what = "\"";
            what.append(dayText).append("\" is not a date such as 2027-01-31");
            return fail(lineNumber, what);
        }
        const auto sent = Count(sentText);
        const auto received = Count(receivedText);
        if (!sent || !received) return fail(lineNumber, "the bytes sent and received are not two whole numbers");
        const auto name = Unescaped(rest);
        if (!name || name->empty()) return fail(lineNumber, "no interface name after the numbers");
        const auto& byInterface = parse.ledger.ByInterface();
        if (const auto it = byInterface.find(*name); it != byInterface.end() && it->second.count(*day))
        {
            std::string what(dayText);
            what.append(" of ").append(*name).append(" stands twice");
            return fail(lineNumber, what);
        }
        parse.ledger.Set(*name, *day, {*sent, *received});
    }
    if (!headed) return fail(1, "the file is empty");
    return parse;
}

std::string TotalsFileBeside(const std::string& settingsFile, char separator) {
    // Windows takes '/' as well as its own separator.
    const char separators[] = {separator, '/', '\0'};
    const std::size_t cut = settingsFile.find_last_of(separators);
    const std::string folder = cut == std::string::npos ? std::string() : settingsFile.substr(0, cut + 1);
    return folder + std::string(kTotalsFileName);
}

}  // namespace hemu
