#pragma once
// Sway's IPC socket ($SWAYSOCK) as the active window's source: subscribed to
// window and workspace events, each of which asks for the tree again, so
// that the active window is known without polling. The owner watches Fd()
// in its event loop and calls OnReadable().
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/sway_tree.h"
#include "platform/linux/unique_fd.h"

namespace hemu::sway {

// The message kinds this client sends and reads; events have the high bit.
enum class MessageType : std::uint32_t {
    Subscribe = 2,
    GetTree = 4,
    WorkspaceEvent = 0x80000000u,
    WindowEvent = 0x80000003u,
    ShutdownEvent = 0x80000006u,
};

struct Message {
    std::uint32_t type = 0;
    std::string payload;
};

// "i3-ipc", the payload's length and the type (both in the host's byte
// order), then the payload.
std::string EncodeMessage(MessageType type, std::string_view payload);

// Whole messages out of a byte stream that arrives in pieces of any size.
class MessageReader {
public:
    void Append(std::string_view bytes) { buffer_.append(bytes); }
    // The next whole message, or empty until one has arrived.
    std::optional<Message> Next();
    // A stream that is not sway's (a wrong magic, a payload beyond any tree).
    bool Broken() const { return broken_; }

private:
    std::string buffer_;
    bool broken_ = false;
};

class ActiveWindowWatch : public compositor::ActiveWindowSource {
public:
    // Connects to the socket at `path`; empty when nothing answers there.
    static std::optional<ActiveWindowWatch> Connect(const std::string& path);
    // Over a socket already connected (the tests' own end of a pair).
    explicit ActiveWindowWatch(posix::UniqueFd socket) : socket_(std::move(socket)) {}

    // Subscribes and asks for the first tree; false when the socket is gone.
    bool Start();
    int Fd() const override { return socket_.Get(); }
    // Reads what has arrived. True when the active window changed; Lost()
    // tells when the socket went away (sway ended or restarted).
    bool OnReadable() override;
    // Asks for the tree again without an event. Sway 1.7 sends none when a
    // floating window is moved or resized (by the pointer or a command), so
    // a chase of a floating window asks now and then while it floats; a
    // tiled or full-screen window changes only with events.
    void Refresh() override { AskForTree(); }
    bool NeedsRefresh() const override { return active_ && active_->mode == WindowMode::Floating; }
    bool Lost() const override { return lost_; }
    // Empty while no window has the focus, and before the first tree.
    const std::optional<ActiveWindow>& Active() const override { return active_; }

private:
    bool Send(MessageType type, std::string_view payload);
    bool AskForTree();

    posix::UniqueFd socket_;
    MessageReader reader_;
    std::optional<ActiveWindow> active_;
    // One tree request at a time; events during it ask for one more.
    bool tree_pending_ = false;
    bool tree_stale_ = false;
    bool lost_ = false;
};

}  // namespace hemu::sway
