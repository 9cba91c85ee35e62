/*
 * Plays back scripted performance blocks and statistic values, logging each call before answering.
 * Performance queries consume a queue from the front, while the statistic calls return fixed
 * fields and share one open flag that OpenStatistic sets, CloseStatistic clears and ReadStatistic
 * requires.
 */
#include "platform/fake/fake_cpu_source.h"

#include <algorithm>

namespace hemu::fake {
namespace {
constexpr std::int32_t kInvalidHandle = 6;  // ERROR_INVALID_HANDLE
}

std::optional<platform::PlatformFamily> FakeCpuSource::Family() {
    calls.push_back("Family");
    return family;
}

std::int32_t FakeCpuSource::ProcessorCount() {
    calls.push_back("ProcessorCount");
    return processorCount;
}

std::int32_t FakeCpuSource::QueryPerformanceData(std::span<std::byte> buffer, std::uint32_t& bytesReturned) {
    calls.push_back("QueryPerformanceData");
    querySizes.push_back(buffer.size());
    bytesReturned = 0;
    if (alwaysMoreData) return platform::kQueryMoreData;
    if (perfAnswers.empty()) return noAnswerResult;
    const PerfAnswer& answer = perfAnswers.front();
    // The answer stays queued here, so a retry with a larger buffer gets the same block: 100 bytes
    // against a 64-byte buffer asks for more, against 128 bytes is copied and popped.
    if (answer.block.size() > buffer.size()) return platform::kQueryMoreData;
    std::copy(answer.block.begin(), answer.block.end(), buffer.begin());
    bytesReturned = answer.bytesReturned.value_or(static_cast<std::uint32_t>(answer.block.size()));
    // Copied out before pop_front, which destroys the element that answer refers to.
    const std::int32_t result = answer.result;
    perfAnswers.pop_front();
    return result;
}

std::int32_t FakeCpuSource::StartStatistic(std::uint32_t& value) {
    calls.push_back("StartStatistic");
    if (startResult != 0) return startResult;
    // A failed read still returns 0 and leaves value untouched; only the open result is reported.
    if (!readFails) value = startValue;
    return 0;
}

std::int32_t FakeCpuSource::OpenStatistic() {
    calls.push_back("OpenStatistic");
    if (openResult != 0) return openResult;
    statisticOpen = true;
    return 0;
}

std::int32_t FakeCpuSource::ReadStatistic(std::uint32_t& value) {
    calls.push_back("ReadStatistic");
    if (!statisticOpen) return kInvalidHandle;
    if (readFails) return 1;
    value = statValue;
    return 0;
}

void FakeCpuSource::CloseStatistic() {
    calls.push_back("CloseStatistic");
    statisticOpen = false;
}

std::int32_t FakeCpuSource::StopStatistic(std::uint32_t& value) {
    calls.push_back("StopStatistic");
    if (stopResult != 0) return stopResult;
    if (!readFails) value = stopValue;
    return 0;
}

}  // namespace hemu::fake
