#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/linux/unique_fd.h"
#include "platform/process.h"

namespace hemu::posix {

// Single instance through an advisory lock on "hemu.lock" in
// $XDG_RUNTIME_DIR (or the settings folder when that is unset). That folder
// is used only when it is the user's own, no link, and closed to everyone
// else; otherwise another user could hold the lock, listen in her own
// socket, or plant links, and the files go to /tmp/hemu-<uid> instead,
// made private by this user and checked in the same way. The kernel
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
    bool AskRunningCopyToShow() override;
    // How long a later copy waits for the holder to take its request.
    void SetAnswerTimeoutMs(int ms) { answerTimeoutMs_ = ms; }
    void SetShowRequestHandler(std::function<void()> handler) override { onShowRequest_ = std::move(handler); }

    // The listening socket, for the event loop to watch; -1 without one.
    int ShowRequestFd() const { return listener_ ? listener_.Get() : -1; }
    // Takes every waiting request and runs the handler once for them.
    void TakeShowRequests();

private:
    // Chosen once, so that asking goes where the lock was looked for; "" when
    // no folder can be trusted.
    const std::string& Folder();

    platform::Files& files_;
    std::optional<std::string> folder_;
    int answerTimeoutMs_ = 2000;
    UniqueFd lock_;
    UniqueFd listener_;
    std::string socketPath_;
    std::function<void()> onShowRequest_;
};

}  // namespace hemu::posix
