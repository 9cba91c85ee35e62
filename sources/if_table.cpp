#include "sources/if_table.h"

#include <algorithm>

namespace hemu {

std::string ChooserListLine(const IfInfo& info) {
    std::string line = info.name;
    if (!info.up) line += kDownMark;
    return line;
}

std::vector<std::string> ChooserListLines(const std::vector<IfInfo>& interfaces) {
    std::vector<std::string> lines;
    lines.reserve(interfaces.size());
    for (const IfInfo& info : interfaces) lines.push_back(ChooserListLine(info));
    return lines;
}

namespace {

// Only the first kMostInterfaces can be chosen, so every position found fits.
template <typename Pred>
std::int16_t FirstRow(const std::vector<IfInfo>& interfaces, Pred pred) {
    const std::size_t n = std::min(interfaces.size(), platform::kMostInterfaces);
    for (std::size_t k = 0; k < n; ++k)
        if (pred(interfaces[k])) return static_cast<std::int16_t>(k);
    return -1;
}

}  // namespace

std::int16_t FindInterfaceByName(const std::vector<IfInfo>& interfaces, std::string_view name) {
    if (name.empty()) return -1;
    return FirstRow(interfaces, [&](const IfInfo& info) { return info.name == name; });
}

std::int16_t FirstEthernetRow(const std::vector<IfInfo>& interfaces) {
    return FirstRow(interfaces, [](const IfInfo& info) { return info.kind == IfKind::Ethernet; });
}

std::int16_t FirstRunInterface(const std::vector<IfInfo>& interfaces, std::optional<std::uint32_t> defaultRouteIndex) {
    if (defaultRouteIndex) {
        const auto k = FirstRow(interfaces, [&](const IfInfo& info) { return info.index == *defaultRouteIndex; });
        if (k >= 0) return k;
    }
    if (const auto k =
            FirstRow(interfaces, [](const IfInfo& info) { return info.up && info.kind != IfKind::Loopback; });
        k >= 0)
        return k;
    if (const auto k = FirstEthernetRow(interfaces); k >= 0) return k;
    return interfaces.empty() ? std::int16_t{-1} : std::int16_t{0};
}

std::int16_t FollowInterface(const std::vector<IfInfo>& interfaces, std::string_view name,
                             std::optional<std::uint32_t> index) {
    std::int16_t found = -1;
    const std::size_t n = std::min(interfaces.size(), platform::kMostInterfaces);
    for (std::size_t k = 0; k < n; ++k) {
        const bool sameIndex = index && interfaces[k].index == *index;
        if (name.empty() ? !sameIndex : interfaces[k].name != name) continue;
        if (found < 0 || sameIndex) found = static_cast<std::int16_t>(k);
        if (sameIndex) break;
    }
    return found;
}

std::int16_t LoadInterfaceList(platform::IfSource& source, std::vector<IfInfo>& interfaces) {
    if (auto listed = source.Interfaces(); listed && !listed->empty()) {
        interfaces = std::move(*listed);
        // A source that lists more than a position can name keeps its tail
        // to itself.
        if (interfaces.size() > platform::kMostInterfaces) interfaces.resize(platform::kMostInterfaces);
    }
    return FirstEthernetRow(interfaces);
}

}  // namespace hemu
