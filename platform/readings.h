#pragma once
#include <cstdint>

namespace hemu::platform {

// Readings that need no parsing on the core's side.
class Readings {
public:
    virtual ~Readings() = default;
    // Physical memory in use, a whole percentage 0 to 100.
    virtual std::int32_t MemoryLoad() = 0;
    // A monotonic clock in microseconds; only differences mean anything.
    virtual std::int64_t MonotonicMicros() = 0;
    // The user's decimal mark for the shown numbers.
    virtual char DecimalMark() = 0;
    // The wall clock in milliseconds since 1970 (UTC). Unlike the monotonic
    // clock it may jump: set by hand or from the network, or on waking from
    // a suspension.
    virtual std::int64_t WallClockMillis() = 0;
    // How far local time is ahead of UTC now, in seconds, daylight saving
    // included: where the user's days and months begin.
    virtual std::int32_t LocalOffsetSeconds() = 0;
};

}  // namespace hemu::platform
