#pragma once
// A scripted interface list for tests: interfaces are plain values, every
// call is recorded, and a listing can be made to fail.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/if_source.h"

namespace hemu::fake {

struct FakeInterface {
    std::uint32_t index = 0;
    platform::IfKind kind = platform::IfKind::Other;
    std::string name;
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    bool up = true;
};

class FakeIfSource : public platform::IfSource {
public:
    std::optional<std::vector<platform::IfInfo>> Interfaces() override;
    std::optional<platform::IfCounters> Counters(std::uint32_t index) override;
    std::optional<std::uint32_t> DefaultRouteIndex() override {
        ++routeQuestions;
        return defaultRouteIndex;
    }
    void WatchTable(bool on) override;
    platform::IfTableNews TableNews() override;
    std::optional<bool> HasInterfaceNamed(std::string_view name) override;

    // Script.
    std::vector<FakeInterface> rows;  // listed in this order
    // How many of the next listings fail.
    int failingListings = 0;
    // A system with only counters that wrap at 32 bits: their low 32 bits.
    bool wrapsAt32Bits = false;
    // Runs as each counter read begins: what the program meets while it
    // waits for the counters.
    std::function<void()> whileReadingEntry;
    std::optional<std::uint32_t> defaultRouteIndex;
    // The answer of TableNews while watching, front first; then `news`.
    std::deque<platform::IfTableNews> newsQueue;
    platform::IfTableNews news = platform::IfTableNews::Unknown;
    // Whether HasInterfaceNamed answers (from `rows`) or says it cannot tell.
    bool answersByName = false;

    // Record.
    int listings = 0;
    std::vector<std::uint32_t> counterCalls;  // the index of each Counters call
    bool watching = false;
    int newsCalls = 0;
    int routeQuestions = 0;
    std::vector<std::string> nameQuestions;
};

}  // namespace hemu::fake
