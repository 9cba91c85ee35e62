#pragma once
// One tick of the sampling timer: the readings of memory, the monitored
// interface and the CPU, then what the strip shows for them. The state lives
// in the application; the tick only reads the platform and updates it.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/averaging.h"
#include "app/peak_window.h"
#include "platform/if_source.h"
#include "platform/readings.h"
#include "settings/settings.h"
#include "sources/cpu_load.h"
#include "sources/if_table.h"
#include "strip/strip_window.h"

namespace hemu {

// The reading the next rates are measured from: which interface, and when.
struct InterfaceBaseline {
    bool valid = false;
    std::uint32_t ifIndex = 0;
    std::int64_t micros = 0;
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    // Counters that wrap at 32 bits, compared modulo 2^32.
    bool wrapsAt32Bits = false;
};

struct SamplingState {
    // The machine's interfaces as last listed; chooser line k names
    // interface k.
    std::vector<IfInfo> interfaces;
    std::unique_ptr<CPULoad> cpuMeter;
    InterfaceBaseline baseline;
    // The last rates, in kilobytes per second.
    float sendRate = 0;
    float receiveRate = 0;
    // The rates came from two readings of the same interface, which moved
    // its counters by these many bytes in between.
    bool ratesMeasured = false;
    std::uint64_t sentBytes = 0;
    std::uint64_t receivedBytes = 0;
    // The last memory and CPU loads, in percent.
    std::int32_t memoryPercent = 0;
    std::int32_t cpuPercent = 0;
    // What the automatic gauge scales follow.
    PeakWindow sendPeaks, receivePeaks;
    // The last tick found no monitored interface, or could not read it.
    bool interfaceLost = false;
    // While a tick runs, so that a tick from a nested message loop does nothing.
    bool busy = false;
    AveragingHistory history;
    StripReadout readout;
};

struct SamplingSources {
    platform::Readings& readings;
    platform::IfSource& interfaces;
};

// Send and receive rates of the interface at `position` since the last
// reading of that same interface. A reading with nothing to compare with
// (the first one, a new interface, the one after a failure) only becomes the
// baseline, and so does a counter that does not wrap and went backwards: the
// interface was re-created or its driver reset it.
void ReadInterfaceRates(SamplingState& state, const SamplingSources& sources, std::int16_t position);

// The rate (kB/s) at which a gauge is 15 units long: the scale in force, or
// for the automatic scale the highest rate of the last minute, but no less
// than the smallest scale, so that a trickle does not fill the bar.
double GaugeScaleNow(std::int32_t scale, const PeakWindow& peaks, std::int64_t micros);

// The whole tick; false when it did nothing (one already running).
bool RunSamplingTick(SamplingState& state, const SamplingSources& sources, const Options& options,
                     std::int16_t interfacePosition);

}  // namespace hemu
