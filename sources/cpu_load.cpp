#include "sources/cpu_load.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "common/error.h"

namespace hemu {
namespace {

constexpr std::uint32_t kErrorBase = 0x80040000;

[[noreturn]] void Raise(std::uint32_t code, const char* sourceSuffix, const char* description) {
    throw Error(kErrorBase + code, std::string("CPULoad") + sourceSuffix, description);
}

[[noreturn]] void RaiseUnreadable() { Raise(8006, ".CollectCPUData()", "Unable to read performance data"); }

[[noreturn]] void RaiseNoProcessors() {
    Raise(8004, ".CollectData", "Unable to locate the 'Processor' performance object");
}

[[noreturn]] void RaiseNoIdleTime() {
    Raise(8005, ".CollectData", "Unable to locate the '% of CPU usage' performance counter");
}

// Differences of values the source supplies, taken modulo 2^64 so that no
// counter value, however wild, makes the subtraction overflow.
std::int64_t Difference(std::int64_t later, std::int64_t earlier) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(later) - static_cast<std::uint64_t>(earlier));
}

// Clamped to 0 … 100, the rest rounded to the nearest integer with a half
// going to the even neighbour.
std::int32_t ClampRound(double usage) {
    if (!(usage > 0.0)) return 0;
    if (usage >= 100.0) return 100;
    const double whole = std::floor(usage);
    const double fraction = usage - whole;
    double rounded = whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) rounded += 1.0;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

CPULoad::CPULoad(platform::CpuSource& source) : source_(source) {
    if (!source_.Identify()) Raise(8001, ".Initialize", "Can't get the Windows version");
    statistic_ = source_.Statistic();
}

CPULoad::~CPULoad() { StopMonitoring(); }

void CPULoad::CollectCPUData() {
    if (statistic_) {
        CollectStatistic();
    } else {
        CollectIdleTimes();
    }
}

void CPULoad::CollectIdleTimes() {
    const std::optional<platform::CpuFailure> failure = source_.ReadTimes(reading_);
    if (failure == platform::CpuFailure::Unreadable) RaiseUnreadable();
    if (failure == platform::CpuFailure::NoProcessors) RaiseNoProcessors();
    // Known before the idle times are looked at, as the arrays they go into.
    if (processorCount_ < 1) GetCPUCount();
    if (failure) RaiseNoIdleTime();

    // A processor the reading does not reach keeps its values; times past
    // the count have nowhere to go.
    const std::size_t n = std::min(reading_.idle100ns.size(), currentCounters_.size());
    for (std::size_t i = 0; i < n; ++i) {
        previousCounters_[i] = currentCounters_[i];
        currentCounters_[i] = reading_.idle100ns[i];
    }
    for (std::size_t i = 0; i < currentReached_.size(); ++i) {
        previousReached_[i] = currentReached_[i];
        currentReached_[i] = i < n && (reading_.reached.empty() || (i < reading_.reached.size() && reading_.reached[i]));
    }
    previousSampleTime_ = currentSampleTime_;
    currentSampleTime_ = reading_.stamp100ns;
    snapshots_ = std::min(snapshots_ + 1, 2);
}

void CPULoad::CollectStatistic() {
    // Reads that fail leave the value as it was.
    std::uint32_t value = static_cast<std::uint32_t>(reportedUsage_);
    if (!statisticStarted_) {
        if (!statistic_->Start(value)) Raise(8002, ".CollectCPRData()", "Unable to start performance monitoring");
        reportedUsage_ = static_cast<std::int32_t>(value);
        if (!statistic_->Open()) RaiseUnreadable();
        statisticStarted_ = true;
    }
    statistic_->Read(value);
    reportedUsage_ = static_cast<std::int32_t>(value);
}

std::int32_t CPULoad::GetCPUCount() {
    if (processorCount_ >= 1) return processorCount_;
    processorCount_ = source_.ProcessorCount();
    const std::size_t size = processorCount_ > 0 ? static_cast<std::size_t>(processorCount_) : 0;
    previousCounters_.assign(size, 0);
    currentCounters_.assign(size, 0);
    previousReached_.assign(size, false);
    currentReached_.assign(size, false);
    return processorCount_;
}

std::int32_t CPULoad::GetCPUUsage(std::int32_t processor) {
    if (statistic_) {
        if (processor == 0) Raise(8003, ".GetCPUUsage()", "CPU index out of bounds");
        if (!statisticStarted_) CollectCPUData();
        return std::clamp(reportedUsage_, 0, 100);
    }

    if (processorCount_ < 0) CollectCPUData();
    const std::int64_t index = static_cast<std::int64_t>(processor) - 1;
    if (index >= processorCount_ || index < 0) Raise(8003, ".GetCPUUsage()", "CPU index out of bounds");
    // Without an earlier snapshot there is no interval to measure: the idle
    // time since boot over a time from some other start means nothing.
    if (snapshots_ < 2 || previousSampleTime_ == currentSampleTime_) return 0;
    const std::size_t i = static_cast<std::size_t>(index);
    // A processor that was offline for the interval did no work seen here.
    if (!previousReached_[i] || !currentReached_[i]) return 0;
    const double idle = static_cast<double>(Difference(currentCounters_[i], previousCounters_[i]));
    const double elapsed = static_cast<double>(Difference(currentSampleTime_, previousSampleTime_));
    return ClampRound((1.0 - idle / elapsed) * 100.0);
}

std::int32_t CPULoad::GetMachineUsage() {
    if (statistic_) return GetCPUUsage(1);
    if (processorCount_ <= 0) return GetCPUUsage(1);  // raises as processor 1 would
    if (snapshots_ < 2 || previousSampleTime_ == currentSampleTime_) return 0;
    // Only the processors read at both ends of the interval count: an
    // offline one would otherwise read as fully busy.
    double idle = 0;
    std::int32_t counted = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(processorCount_); ++i) {
        if (!previousReached_[i] || !currentReached_[i]) continue;
        idle += static_cast<double>(Difference(currentCounters_[i], previousCounters_[i]));
        ++counted;
    }
    if (counted == 0) return 0;
    const double elapsed = static_cast<double>(Difference(currentSampleTime_, previousSampleTime_));
    return ClampRound((1.0 - idle / (elapsed * counted)) * 100.0);
}

void CPULoad::StopMonitoring() noexcept {
    if (!statistic_ || !statisticStarted_) return;
    statisticStarted_ = false;
    // Nothing may escape a destructor, and a failed stop has no one to tell.
    try {
        statistic_->Close();
        std::uint32_t value = static_cast<std::uint32_t>(reportedUsage_);
        if (statistic_->Stop(value)) reportedUsage_ = static_cast<std::int32_t>(value);
    } catch (...) {
    }
}

}  // namespace hemu
