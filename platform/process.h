#pragma once
#include <string>

namespace hemu::platform {

class Process {
public:
    virtual ~Process() = default;
    // Takes the program's single-instance lock for the life of the process.
    // false when another copy already holds it.
    virtual bool AcquireSingleInstance() = 0;
};

}  // namespace hemu::platform
