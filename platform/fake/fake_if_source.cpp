#include "platform/fake/fake_if_source.h"

#include <algorithm>

namespace hemu::fake {

std::optional<std::vector<platform::IfInfo>> FakeIfSource::Interfaces() {
    ++listings;
    if (failingListings > 0) {
        --failingListings;
        return std::nullopt;
    }
    std::vector<platform::IfInfo> listed;
    listed.reserve(rows.size());
    for (const auto& r : rows) listed.push_back({r.index, r.name, r.kind, r.up});
    return listed;
}

std::optional<platform::IfCounters> FakeIfSource::Counters(std::uint32_t index) {
    counterCalls.push_back(index);
    if (whileReadingEntry) whileReadingEntry();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const FakeInterface& r) { return r.index == index; });
    if (found == rows.end()) return std::nullopt;
    if (wrapsAt32Bits) return platform::IfCounters{found->inOctets & 0xFFFFFFFFu, found->outOctets & 0xFFFFFFFFu, true};
    return platform::IfCounters{found->inOctets, found->outOctets, false};
}

void FakeIfSource::WatchTable(bool on) { watching = on; }

std::optional<bool> FakeIfSource::HasInterfaceNamed(std::string_view name) {
    nameQuestions.emplace_back(name);
    if (!answersByName) return std::nullopt;
    for (const auto& r : rows)
        if (r.name == name) return true;
    return false;
}

platform::IfTableNews FakeIfSource::TableNews() {
    ++newsCalls;
    // Queued news is kept until watching starts, though the call is counted.
    if (!watching) return platform::IfTableNews::Unknown;
    if (!newsQueue.empty()) {
        const auto next = newsQueue.front();
        newsQueue.pop_front();
        return next;
    }
    return news;
}

}  // namespace hemu::fake
