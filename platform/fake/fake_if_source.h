#pragma once
// A scripted interface table for tests: rows are plain values, every call is
// recorded, and the table can be replaced by raw bytes or changed between
// the two GetIfTable calls.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/if_source.h"
#include "sources/if_row_builder.h"

namespace hemu::fake {

class FakeIfSource : public platform::IfSource {
public:
    std::uint32_t GetIfTable(std::span<std::byte> buffer, std::uint32_t& size) override;
    std::uint32_t GetIfEntry(platform::IfRowBytes& row) override;
    std::uint32_t GetIfEntry64(std::uint32_t index, platform::IfCounters64& counters) override;
    std::optional<std::uint32_t> DefaultRouteIndex() override { return defaultRouteIndex; }
    void WatchTable(bool on) override;
    platform::IfTableNews TableNews() override;
    std::optional<bool> HasInterfaceNamed(std::string_view name) override;

    // Script.
    std::vector<IfRowValues> rows;  // delivered in this order, also by GetIfEntry
    // Delivered instead of the table built from `rows` (bad counts, short tables).
    std::optional<std::vector<std::byte>> rawTable;
    // Results that the next GetIfTable calls give instead of their own, front
    // first; such a call writes nothing and leaves `size` alone.
    std::deque<std::uint32_t> forcedTableResults;
    // Runs after each GetIfTable call has answered: a test changes the table
    // between the size query and the read with it.
    std::function<void(FakeIfSource&)> afterGetIfTable;
    // Runs as each GetIfEntry or GetIfEntry64 call begins: what the program
    // meets while it waits for a row.
    std::function<void()> whileReadingEntry;
    // GetIfEntry on an unknown index writes junk over the row before failing,
    // as nothing promises that a failed call leaves it untouched.
    bool scribbleOnFailure = false;
    // A system with only the 32-bit row: GetIfEntry64 is not supported.
    bool only32Bit = false;
    std::optional<std::uint32_t> defaultRouteIndex;
    // The answer of TableNews while watching, front first; then `news`.
    std::deque<platform::IfTableNews> newsQueue;
    platform::IfTableNews news = platform::IfTableNews::Unknown;
    // Whether HasInterfaceNamed answers (from `rows`) or says it cannot tell.
    bool answersByName = false;

    // Record.
    struct TableCall {
        std::size_t bufferBytes;
        std::uint32_t sizeIn;
        std::uint32_t sizeOut;
        std::uint32_t result;
    };
    std::vector<TableCall> tableCalls;
    std::vector<std::uint32_t> entryCalls;  // dwIndex of each GetIfEntry and GetIfEntry64
    bool watching = false;
    int newsCalls = 0;
    std::vector<std::string> nameQuestions;
};

}  // namespace hemu::fake
