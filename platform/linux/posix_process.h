#pragma once
#include "platform/files.h"
#include "platform/linux/unique_fd.h"
#include "platform/process.h"

namespace hemu::posix {

// Single instance through an advisory lock on "hemu.lock" in
// $XDG_RUNTIME_DIR (or the settings folder when that is unset). The kernel
// drops the lock when the process ends, however it ends, so a crash never
// leaves a stale lock behind.
class PosixProcess : public platform::Process {
public:
    explicit PosixProcess(platform::Files& files) : files_(files) {}
    bool AcquireSingleInstance() override;

private:
    platform::Files& files_;
    UniqueFd lock_;
};

}  // namespace hemu::posix
