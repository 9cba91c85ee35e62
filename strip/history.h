#pragma once
#include <cstdint>
#include <vector>

namespace hemu {

// The averaging ring of the three averaged gauges; all share one position.
struct History {
    std::vector<std::int16_t> send, receive, cpu;  // indexes 0 to SoeAve
    std::int32_t sendSum = 0, receiveSum = 0, cpuSum = 0;
    std::int16_t pos = 0;

    // Fresh arrays for indexes 0 to soeAve, sums and position 0.
    void Reset(std::int16_t soeAve) {
        const auto n = static_cast<std::size_t>(soeAve < 0 ? 0 : soeAve) + 1;
        send.assign(n, 0);
        receive.assign(n, 0);
        cpu.assign(n, 0);
        sendSum = receiveSum = cpuSum = 0;
        pos = 0;
    }
};

}  // namespace hemu
