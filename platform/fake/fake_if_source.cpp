#include "platform/fake/fake_if_source.h"

#include <algorithm>
#include <cstring>

namespace hemu::fake {

std::uint32_t FakeIfSource::GetIfTable(std::span<std::byte> buffer, std::uint32_t& size) {
    const std::uint32_t sizeIn = size;
    std::uint32_t result = platform::kNoError;
    if (!forcedTableResults.empty()) {
        result = forcedTableResults.front();
        forcedTableResults.pop_front();
    } else {
        const std::vector<std::byte> table =
            rawTable ? *rawTable : BuildIfTable(std::span<const IfRowValues>(rows));
        const auto needed = static_cast<std::uint32_t>(table.size());
        if (sizeIn < needed || buffer.size() < table.size()) {
            size = needed;
            result = platform::kErrorInsufficientBuffer;
        } else {
            // An empty table has no data to copy from (and may have no address).
            if (!table.empty()) std::memcpy(buffer.data(), table.data(), table.size());
            size = needed;
        }
    }
    tableCalls.push_back({buffer.size(), sizeIn, size, result});
    if (afterGetIfTable) afterGetIfTable(*this);
    return result;
}

std::uint32_t FakeIfSource::GetIfEntry(platform::IfRowBytes& row) {
    const IfRow asked(row);
    entryCalls.push_back(asked.Index());
    if (whileReadingEntry) whileReadingEntry();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const IfRowValues& r) { return r.index == asked.Index(); });
    if (found == rows.end()) {
        if (scribbleOnFailure) std::fill(row.begin(), row.end(), std::byte{0xA5});
        return platform::kErrorNotFound;
    }
    row = BuildIfRow(*found).Bytes();
    return platform::kNoError;
}

std::uint32_t FakeIfSource::GetIfEntry64(std::uint32_t index, platform::IfCounters64& counters) {
    if (only32Bit) return platform::kErrorNotSupported;
    entryCalls.push_back(index);
    if (whileReadingEntry) whileReadingEntry();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const IfRowValues& r) { return r.index == index; });
    if (found == rows.end()) return platform::kErrorNotFound;
    counters = {found->inOctets, found->outOctets};
    return platform::kNoError;
}

void FakeIfSource::WatchTable(bool on) { watching = on; }

std::optional<bool> FakeIfSource::HasInterfaceNamed(std::string_view name) {
    nameQuestions.emplace_back(name);
    if (!answersByName) return std::nullopt;
    for (const auto& r : rows)
        if (r.descr == name) return true;
    return false;
}

platform::IfTableNews FakeIfSource::TableNews() {
    ++newsCalls;
    if (!watching) return platform::IfTableNews::Unknown;
    if (!newsQueue.empty()) {
        const auto next = newsQueue.front();
        newsQueue.pop_front();
        return next;
    }
    return news;
}

}  // namespace hemu::fake
