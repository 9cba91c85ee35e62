#include "platform/fake/fake_cpu_source.h"

#include <utility>

namespace hemu::fake {

bool FakeCpuSource::Identify() {
    calls.push_back("Identify");
    return identified;
}

platform::CpuStatistic* FakeCpuSource::Statistic() {
    calls.push_back("Statistic");
    return offersStatistic ? this : nullptr;
}

std::int32_t FakeCpuSource::ProcessorCount() {
    calls.push_back("ProcessorCount");
    return processorCount;
}

std::optional<platform::CpuFailure> FakeCpuSource::ReadTimes(platform::CpuTimes& times) {
    calls.push_back("ReadTimes");
    if (answers.empty()) return noAnswer;
    const Answer answer = std::move(answers.front());
    answers.pop_front();
    if (const auto* failure = std::get_if<platform::CpuFailure>(&answer)) return *failure;
    times = std::get<platform::CpuTimes>(answer);
    return std::nullopt;
}

bool FakeCpuSource::Start(std::uint32_t& value) {
    calls.push_back("Start");
    if (startFails) return false;
    value = startValue;
    return true;
}

bool FakeCpuSource::Open() {
    calls.push_back("Open");
    if (openFails) return false;
    statisticOpen = true;
    return true;
}

bool FakeCpuSource::Read(std::uint32_t& value) {
    calls.push_back("Read");
    if (!statisticOpen || readFails) return false;
    value = statValue;
    return true;
}

void FakeCpuSource::Close() {
    calls.push_back("Close");
    statisticOpen = false;
}

bool FakeCpuSource::Stop(std::uint32_t& value) {
    calls.push_back("Stop");
    if (stopFails) return false;
    value = stopValue;
    return true;
}

}  // namespace hemu::fake
