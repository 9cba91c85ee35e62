#pragma once
// The live readings on Windows: memory, clock and decimal mark (the
// processors are in win32_cpu_source.h, the interfaces in
// win32_if_source.h). OS calls only, no windows.
#include "platform/win32/win32.h"

#include <cstdint>

#include "platform/readings.h"

namespace hemu::win32 {

class Win32Readings : public platform::Readings {
public:
    Win32Readings();
    std::int32_t MemoryLoad() override;
    std::int64_t MonotonicMicros() override;
    char DecimalMark() override { return decimalMark_; }
    std::int64_t WallClockMillis() override;
    std::int32_t LocalOffsetSeconds() override;

private:
    std::int64_t frequency_ = 1;
    char decimalMark_ = '.';
};

}  // namespace hemu::win32
