#pragma once
// A scripted CPU source for tests, serving both platform families: answers
// come from fields the test sets, and every call is recorded.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/cpu_source.h"

namespace hemu::fake {

class FakeCpuSource : public platform::CpuSource {
public:
    // One answer to the performance query. Like the registry, the query
    // answers ERROR_MORE_DATA while the block does not fit the caller's
    // buffer and keeps the answer for the next try; once it fits, the block is
    // copied in and the answer is used up.
    struct PerfAnswer {
        PerfAnswer(std::vector<std::byte> b, std::int32_t r = platform::kQuerySuccess,
                   std::optional<std::uint32_t> n = std::nullopt)
            : block(std::move(b)), result(r), bytesReturned(n) {}
        std::vector<std::byte> block;
        std::int32_t result;
        std::optional<std::uint32_t> bytesReturned;  // block.size() when unset
    };

    std::optional<platform::PlatformFamily> Family() override;
    std::int32_t ProcessorCount() override;
    std::int32_t QueryPerformanceData(std::span<std::byte> buffer, std::uint32_t& bytesReturned) override;
    std::int32_t StartStatistic(std::uint32_t& value) override;
    std::int32_t OpenStatistic() override;
    std::int32_t ReadStatistic(std::uint32_t& value) override;
    void CloseStatistic() override;
    std::int32_t StopStatistic(std::uint32_t& value) override;

    // Script: both families.
    std::optional<platform::PlatformFamily> family = platform::PlatformFamily::Nt;
    std::int32_t processorCount = 1;
    // Script: NT.
    std::deque<PerfAnswer> perfAnswers;
    bool alwaysMoreData = false;      // a block that never fits
    std::int32_t noAnswerResult = 2;  // ERROR_FILE_NOT_FOUND once the queue is empty
    // Script: 95/98. A non-zero open result means the key cannot be opened.
    std::int32_t startResult = 0;
    std::int32_t openResult = 0;
    std::int32_t stopResult = 0;
    bool readFails = false;
    std::uint32_t startValue = 0;
    std::uint32_t statValue = 0;
    std::uint32_t stopValue = 0;

    // Record.
    std::vector<std::string> calls;
    std::vector<std::size_t> querySizes;
    bool statisticOpen = false;
};

}  // namespace hemu::fake
