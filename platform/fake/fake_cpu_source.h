#pragma once
// A scripted CPU source for tests: idle-time readings from a queue, and, when
// the test asks for one, the 95/98 family's statistic. Every call is recorded,
// the statistic's with the source's, so that tests see their order.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/cpu_source.h"

namespace hemu::fake {

class FakeCpuSource : public platform::CpuSource, public platform::CpuStatistic {
public:
    // One answer of ReadTimes: a reading, or why there is none.
    using Answer = std::variant<platform::CpuTimes, platform::CpuFailure>;

    bool Identify() override;
    platform::CpuStatistic* Statistic() override;
    std::int32_t ProcessorCount() override;
    std::optional<platform::CpuFailure> ReadTimes(platform::CpuTimes& times) override;

    bool Start(std::uint32_t& value) override;
    bool Open() override;
    bool Read(std::uint32_t& value) override;
    void Close() override;
    bool Stop(std::uint32_t& value) override;

    // Script: the source.
    bool identified = true;
    bool offersStatistic = false;  // a system of the 95/98 family
    std::int32_t processorCount = 1;
    std::deque<Answer> answers;  // used up one a read
    platform::CpuFailure noAnswer = platform::CpuFailure::Unreadable;
    // Script: the statistic.
    bool startFails = false;
    bool openFails = false;
    bool stopFails = false;
    bool readFails = false;  // the running figure only
    std::uint32_t startValue = 0;
    std::uint32_t statValue = 0;
    std::uint32_t stopValue = 0;

    // Record.
    std::vector<std::string> calls;
    bool statisticOpen = false;
};

}  // namespace hemu::fake
