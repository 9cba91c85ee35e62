#pragma once
// The averaging ring behind the average marks of the CPU, send and receive
// gauges: the last widths of each bar and their running sums, all at one
// shared position.
#include <cstdint>
#include <vector>

namespace hemu {

struct AveragingHistory {
    std::vector<std::int16_t> send, receive, cpu;  // slots 0 to the last slot
    std::int32_t sendSum = 0, receiveSum = 0, cpuSum = 0;
    std::int16_t position = 0;

    // Fresh slots 0 to lastSlot, sums and position 0.
    void Reset(std::int16_t lastSlot) {
        const auto n = static_cast<std::size_t>(lastSlot < 0 ? 0 : lastSlot) + 1;
        send.assign(n, 0);
        receive.assign(n, 0);
        cpu.assign(n, 0);
        sendSum = receiveSum = cpuSum = 0;
        position = 0;
    }
};

}  // namespace hemu
