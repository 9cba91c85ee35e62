#pragma once
// What the CPU meter needs from the operating system: how many processors
// there are and how long each has been idle, read against a clock that never
// steps. A system that keeps a CPU figure of its own instead (the 95/98
// family) offers it as a CpuStatistic. The arithmetic and the errors stay in
// the core.
#include <cstdint>
#include <optional>
#include <vector>

namespace hemu::platform {

// One reading of the processors.
struct CpuTimes {
    // The time each processor has spent idle, in 100-ns units since a start
    // of the source's choosing, one entry per processor in the order that
    // ProcessorCount counts them: entry 0 is processor 1.
    std::vector<std::int64_t> idle100ns;
    // When the times were read, in 100-ns units of a clock that is never set
    // (not the time of day). Only differences between readings mean anything.
    std::int64_t stamp100ns = 0;
    // Whether this reading reached each processor, entry for entry with
    // idle100ns. One it did not reach (offline, or past what the system
    // described this time) holds an old time that says nothing about the
    // interval, and the machine's figure leaves it out. Empty when every
    // processor was reached.
    std::vector<bool> reached{};
};

// Why there is no reading.
enum class CpuFailure {
    Unreadable,    // the system's processor times cannot be read at all
    NoProcessors,  // they can, but describe no processor
    NoIdleTime,    // they describe processors, but not the time each spent idle
};

// The CPU figure that a system of the 95/98 family keeps itself, a whole
// percentage for the machine. It runs only between Start and Stop.
class CpuStatistic {
public:
    virtual ~CpuStatistic() = default;
    // Starts the statistic; the system hands out the figure as it does so.
    // False when it cannot be started. `value` is set only when the figure
    // could be read, here and below.
    virtual bool Start(std::uint32_t& value) = 0;
    // Opens the running figure and holds it open until Close; false when it
    // cannot be opened.
    virtual bool Open() = 0;
    // Reads the running figure from what Open holds; false when it cannot.
    virtual bool Read(std::uint32_t& value) = 0;
    virtual void Close() = 0;
    // Stops the statistic, handing out the figure once more; false when it
    // cannot be stopped.
    virtual bool Stop(std::uint32_t& value) = 0;
};

class CpuSource {
public:
    virtual ~CpuSource() = default;

    // False when the system cannot say what it is, so that neither way of
    // measuring can be chosen; the meter is then never made. Every system
    // this program runs on can.
    virtual bool Identify() { return true; }
    // The system's own statistic, on a system that measures that way; then
    // ProcessorCount is all that is asked besides. nullptr everywhere else.
    virtual CpuStatistic* Statistic() { return nullptr; }

    // The number of processors, at least 1.
    virtual std::int32_t ProcessorCount() = 0;
    // Fills `times` (whose storage is kept between calls) with one reading;
    // the reason when there is none, and `times` is then of no meaning.
    virtual std::optional<CpuFailure> ReadTimes(CpuTimes& times) = 0;
};

}  // namespace hemu::platform
