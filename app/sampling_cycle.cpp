#include "app/sampling_cycle.h"

#include <algorithm>
#include <optional>
#include <string>

#include "strip/layout.h"
#include "strip/sampling.h"

namespace hemu {

void ReadInterfaceRates(SamplingState& state, const SamplingSources& sources, std::int16_t position) {
    state.sendRate = 0;
    state.receiveRate = 0;
    state.ratesMeasured = false;
    state.sentBytes = 0;
    state.receivedBytes = 0;
    state.interfaceLost = true;
    auto& base = state.baseline;
    if (position < 0 || static_cast<std::size_t>(position) >= state.interfaces.size()) {
        base.valid = false;
        return;
    }
    const std::uint32_t ifIndex = state.interfaces[static_cast<std::size_t>(position)].index;
    const std::optional<platform::IfCounters> reading = sources.interfaces.Counters(ifIndex);
    const std::int64_t now = sources.readings.MonotonicMicros();
    if (!reading) {
        base.valid = false;
        base.inOctets = 0;
        base.outOctets = 0;
        return;
    }
    state.interfaceLost = false;
    const std::uint64_t in = reading->inOctets;
    const std::uint64_t out = reading->outOctets;
    const bool wraps = reading->wrapsAt32Bits;
    if (base.valid && base.ifIndex == ifIndex && base.wrapsAt32Bits == wraps) {
        const double elapsedMs = static_cast<double>(now - base.micros) / 1000.0;
        if (wraps) {
            state.ratesMeasured = true;
            state.sentBytes = static_cast<std::uint32_t>(out - base.outOctets);
            state.receivedBytes = static_cast<std::uint32_t>(in - base.inOctets);
            state.sendRate = sampling::Rate(static_cast<std::uint32_t>(out), static_cast<std::uint32_t>(base.outOctets),
                                            elapsedMs);
            state.receiveRate = sampling::Rate(static_cast<std::uint32_t>(in), static_cast<std::uint32_t>(base.inOctets),
                                               elapsedMs);
        } else if (in >= base.inOctets && out >= base.outOctets) {
            state.ratesMeasured = true;
            state.sentBytes = out - base.outOctets;
            state.receivedBytes = in - base.inOctets;
            state.sendRate = sampling::WideRate(out, base.outOctets, elapsedMs);
            state.receiveRate = sampling::WideRate(in, base.inOctets, elapsedMs);
        }
        // Otherwise a counter went back: both rates stay 0 and the reading
        // starts afresh, as a first one does.
    }
    base = {true, ifIndex, now, in, out, wraps};
}

double GaugeScaleNow(std::int32_t scale, const PeakWindow& peaks, std::int64_t micros) {
    if (scale != kAutomaticScale) return scale;
    // With a highest rate of 3 the scale is 10; with 250 it is 250.
    return std::max(10.0, static_cast<double>(peaks.Highest(micros)));
}

bool RunSamplingTick(SamplingState& state, const SamplingSources& sources, const Options& options,
                     std::int16_t interfacePosition) {
    if (state.busy) return false;
    state.busy = true;

    // Readings first, arithmetic after.
    const std::int32_t memory = sources.readings.MemoryLoad();
    ReadInterfaceRates(state, sources, interfacePosition);
    state.cpuMeter->CollectCPUData();
    const auto cpu = static_cast<std::int16_t>(state.cpuMeter->GetMachineUsage());
    state.memoryPercent = memory;
    state.cpuPercent = cpu;

    StripReadout& out = state.readout;
    const char mark = sources.readings.DecimalMark();
    auto rateText = [&](std::string& text, float& rate) {
        const float v = static_cast<float>(options.unitFactor) * rate;
        if (!(v > 0)) rate = 0;
        text = sampling::RateText(v, mark);
    };
    rateText(out.sendText, state.sendRate);
    rateText(out.receiveText, state.receiveRate);

    auto& h = state.history;
    const std::int64_t now = sources.readings.MonotonicMicros();
    state.sendPeaks.Add(now, state.sendRate);
    state.receivePeaks.Add(now, state.receiveRate);
    BarWidths bars;
    bars.send = sampling::GaugeWidth(GaugeScaleNow(options.sendScale, state.sendPeaks, now), state.sendRate);
    bars.receive =
        sampling::GaugeWidth(GaugeScaleNow(options.receiveScale, state.receivePeaks, now), state.receiveRate);
    // Any traffic at all shows: a bar of 1 unit would vanish in its frame.
    if (bars.send == 1 || (state.sendRate > 0 && state.sendRate < 1)) bars.send = 2;
    if (bars.receive == 1) bars.receive = 2;
    bars.cpu = sampling::CpuWidth(cpu);
    h.Push(bars);
    out.sendBar = bars.send;
    out.receiveBar = bars.receive;
    out.cpuText = std::to_string(cpu) + "%";
    out.cpuBar = bars.cpu;

    const BarWidths previous = h.Previous();
    out.sendPrevious = previous.send;
    out.receivePrevious = previous.receive;
    out.cpuPrevious = previous.cpu;

    out.memoryText = std::to_string(memory) + "%";
    out.memoryBar = sampling::MemoryWidth(memory);

    const BarWidths means = h.MeanWidths();
    out.sendAverage = means.send + kRateMarkOrigin;
    out.receiveAverage = means.receive + kRateMarkOrigin;
    out.cpuAverage = kCpuMarkOrigin + (h.CpuMeanExceeds(kCpuMarkCap) ? kCpuMarkCap : means.cpu);
    h.Advance();

    state.busy = false;
    return true;
}

}  // namespace hemu
