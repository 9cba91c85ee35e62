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
};

}  // namespace hemu::platform
