#include "platform/linux/linux_if_rows.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace hemu {

std::uint32_t LinuxIfType(int arphrdType, bool isWireless) {
    switch (arphrdType) {
        case arphrd::kEther:
            // Wireless interfaces commonly report the Ethernet type on Linux, so here the separate
            // flag decides.
            return isWireless ? kIfTypeWireless : kIfTypeEthernet;
        case arphrd::kIeee80211:
        case arphrd::kIeee80211Prism:
        case arphrd::kIeee80211Radiotap:
            return kIfTypeWireless;
        case arphrd::kLoopback:
            return kIfTypeLoopback;
        case arphrd::kPpp:
            return kIfTypePpp;
        case arphrd::kTunnel:
        case arphrd::kTunnel6:
        case arphrd::kSit:
        case arphrd::kIpGre:
        case arphrd::kIp6Gre:
        case arphrd::kNone:
            return kIfTypeTunnel;
        default:
            return kIfTypeOther;
    }
}

namespace {

// The result is a view into the caller's text, which must outlive it. Blank text gives an empty
// view.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

// The whole trimmed text as one decimal number, or nullopt.
template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    const auto t = Trimmed(text);
    T value{};
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // from_chars stops at the first character that doesn't fit, so the end check is what rejects
    // "12abc". Overflow shows up in `ec`.
    if (t.empty() || ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
    return value;
}

}  // namespace

std::uint32_t LowCounter(std::string_view text) {
    const auto value = ParseWhole<std::uint64_t>(text);
    // Keeps the low 32 bits, as a 32-bit counter that wraps would: 4294967301 becomes 5.
    // Unreadable text gives 0.
    return value ? static_cast<std::uint32_t>(*value & 0xFFFFFFFFu) : 0;
}

std::optional<IfRowValues> LinuxIfRowValues(const LinuxNetEntry& entry) {
    const auto ifindex = ParseWhole<std::uint32_t>(entry.ifindexText);
    if (!ifindex || *ifindex == 0) return std::nullopt;
    IfRowValues values;
    values.index = *ifindex;
    // An unreadable type is no known kind: "other".
    values.type = LinuxIfType(ParseWhole<int>(entry.typeText).value_or(-1), entry.isWireless);
    values.descr = entry.name;
    values.inOctets = LowCounter(entry.rxBytesText);
    values.outOctets = LowCounter(entry.txBytesText);
    return values;
}

std::vector<std::byte> BuildLinuxIfTable(std::span<const LinuxNetEntry> listing) {
    std::vector<IfRowValues> rows;
    rows.reserve(listing.size());
    for (const auto& entry : listing)
        if (auto values = LinuxIfRowValues(entry)) rows.push_back(std::move(*values));
    // GetIfTable promises ascending indexes, which the listing need not follow. Entries sharing an
    // index keep their listing order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const IfRowValues& a, const IfRowValues& b) { return a.index < b.index; });
    return BuildIfTable(std::span<const IfRowValues>(rows));
}

}  // namespace hemu
