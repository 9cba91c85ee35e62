#include "platform/linux/linux_if_files.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <vector>

namespace hemu::posix {

platform::IfKind LinuxIfKind(int arphrdType, bool isWireless) {
    using platform::IfKind;
    switch (arphrdType) {
        case arphrd::kEther:
            return isWireless ? IfKind::Wireless : IfKind::Ethernet;
        case arphrd::kIeee80211:
        case arphrd::kIeee80211Prism:
        case arphrd::kIeee80211Radiotap:
            return IfKind::Wireless;
        case arphrd::kLoopback:
            return IfKind::Loopback;
        case arphrd::kPpp:
            return IfKind::Ppp;
        case arphrd::kTunnel:
        case arphrd::kTunnel6:
        case arphrd::kSit:
        case arphrd::kIpGre:
        case arphrd::kIp6Gre:
        case arphrd::kNone:
            return IfKind::Tunnel;
        default:
            return IfKind::Other;
    }
}

namespace {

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
    if (t.empty() || ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint64_t> ParseCounter(std::string_view text) { return ParseWhole<std::uint64_t>(text); }

namespace {

constexpr unsigned kIffUp = 0x1;  // IFF_UP of if.h

std::optional<unsigned> ParseHex(std::string_view text) {
    auto t = Trimmed(text);
    if (t.starts_with("0x") || t.starts_with("0X")) t.remove_prefix(2);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, 16);
    if (t.empty() || ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
    return value;
}

}  // namespace

bool LinuxIfIsUp(std::string_view operstateText, std::string_view flagsText) {
    const auto flags = ParseHex(flagsText);
    if (flags && (*flags & kIffUp) == 0) return false;
    const auto state = Trimmed(operstateText);
    return !(state == "down" || state == "lowerlayerdown" || state == "notpresent" || state == "dormant");
}

std::optional<platform::IfInfo> LinuxInterfaceOf(const LinuxNetEntry& entry) {
    const auto ifindex = ParseWhole<std::uint32_t>(entry.ifindexText);
    if (!ifindex || *ifindex == 0) return std::nullopt;
    platform::IfInfo info;
    info.index = *ifindex;
    info.name = entry.name;
    // An unreadable type is no known kind: "other".
    info.kind = LinuxIfKind(ParseWhole<int>(entry.typeText).value_or(-1), entry.isWireless);
    info.up = LinuxIfIsUp(entry.operstateText, entry.flagsText);
    return info;
}

std::vector<platform::IfInfo> LinuxInterfaces(std::span<const LinuxNetEntry> listing) {
    std::vector<platform::IfInfo> interfaces;
    interfaces.reserve(listing.size());
    for (const auto& entry : listing)
        if (auto info = LinuxInterfaceOf(entry)) interfaces.push_back(std::move(*info));
    std::stable_sort(interfaces.begin(), interfaces.end(),
                     [](const platform::IfInfo& a, const platform::IfInfo& b) { return a.index < b.index; });
    return interfaces;
}

namespace {

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const auto end = line.find_first_of(" \t");
        fields.push_back(line.substr(0, end));
        if (end == std::string_view::npos) break;
        line.remove_prefix(end);
    }
    return fields;
}

// Calls `row` with the fields of each line of `text`.
template <typename F>
void ForEachLine(std::string_view text, F row) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        row(Fields(text.substr(0, end)));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

// RTF_* of route.h.
constexpr unsigned kRtfUp = 0x0001;
constexpr unsigned kRtfReject = 0x0200;

bool Usable(std::optional<unsigned> flags) { return flags && (*flags & kRtfUp) && !(*flags & kRtfReject); }

}  // namespace

std::optional<std::string> DefaultRouteDevice(std::string_view procNetRoute, std::string_view procNetIpv6Route) {
    std::optional<std::string> best;
    std::uint64_t bestMetric = 0;
    auto offer = [&](std::string_view device, std::optional<std::uint64_t> metric) {
        if (!metric || device.empty()) return;
        if (!best || *metric < bestMetric) {
            best = std::string(device);
            bestMetric = *metric;
        }
    };
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    ForEachLine(procNetRoute, [&](const std::vector<std::string_view>& f) {
        if (f.size() < 8 || f[1] != "00000000" || f[7] != "00000000" || !Usable(ParseHex(f[3]))) return;
        offer(f[0], ParseWhole<std::uint64_t>(f[6]));
    });
    if (best) return best;
    // dest destlen src srclen nexthop metric refcnt use flags device
    ForEachLine(procNetIpv6Route, [&](const std::vector<std::string_view>& f) {
        if (f.size() < 10 || f[0] != "00000000000000000000000000000000" || f[1] != "00" || f[9] == "lo" ||
            !Usable(ParseHex(f[8])))
            return;
        const auto metric = ParseHex(f[5]);
        offer(f[9], metric ? std::optional<std::uint64_t>(*metric) : std::nullopt);
    });
    return best;
}

}  // namespace hemu::posix
