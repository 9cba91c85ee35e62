#pragma once
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/linux/unique_fd.h"
#include "platform/process.h"

namespace hemu::posix {

// Single instance through an advisory lock on "hemu.lock" in
// $XDG_RUNTIME_DIR (or the settings folder when that is unset). The kernel
// drops the lock when the process ends, however it ends, so a crash never
// leaves a stale lock behind.
//
// Beside the lock, the holder listens on the local socket "hemu.sock": a
// later copy that finds the lock taken connects to it, which asks the holder
// to bring its strip into view. Only the lock's holder makes the socket, so
// one left by a crash is replaced safely.
class PosixProcess : public platform::Process {
public:
    explicit PosixProcess(platform::Files& files) : files_(files) {}
    ~PosixProcess() override;
    PosixProcess(const PosixProcess&) = delete;
    PosixProcess& operator=(const PosixProcess&) = delete;

    bool AcquireSingleInstance() override;
    void AskRunningCopyToShow() override;
    void SetShowRequestHandler(std::function<void()> handler) override { onShowRequest_ = std::move(handler); }

    // The listening socket, for the event loop to watch; -1 without one.
    int ShowRequestFd() const { return listener_ ? listener_.Get() : -1; }
    // Takes every waiting request and runs the handler once for them.
    void TakeShowRequests();

private:
    std::string Folder() const;

    platform::Files& files_;
    UniqueFd lock_;
    UniqueFd listener_;
    std::string socketPath_;
    std::function<void()> onShowRequest_;
};

}  // namespace hemu::posix
