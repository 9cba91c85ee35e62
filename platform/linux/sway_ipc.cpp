#include "platform/linux/sway_ipc.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/linux/unix_socket.h"

namespace hemu::sway {

namespace {

constexpr std::string_view kMagic = "i3-ipc";
constexpr std::size_t kHeaderSize = kMagic.size() + 8;
// A tree of a few hundred windows is well under a megabyte.
constexpr std::uint32_t kPayloadLimit = 64u << 20;

}  // namespace

std::string EncodeMessage(MessageType type, std::string_view payload) {
    std::string out(kMagic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    const auto kind = static_cast<std::uint32_t>(type);
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    out.append(reinterpret_cast<const char*>(&kind), sizeof kind);
    out.append(payload);
    return out;
}

std::optional<Message> MessageReader::Next() {
    if (broken_ || buffer_.size() < kHeaderSize) return std::nullopt;
    if (std::string_view(buffer_).substr(0, kMagic.size()) != kMagic) {
        broken_ = true;
        return std::nullopt;
    }
    std::uint32_t length = 0, type = 0;
    std::memcpy(&length, buffer_.data() + kMagic.size(), sizeof length);
    std::memcpy(&type, buffer_.data() + kMagic.size() + 4, sizeof type);
    if (length > kPayloadLimit) {
        broken_ = true;
        return std::nullopt;
    }
    if (buffer_.size() < kHeaderSize + length) return std::nullopt;
    Message message{type, buffer_.substr(kHeaderSize, length)};
    buffer_.erase(0, kHeaderSize + length);
    return message;
}

std::optional<ActiveWindowWatch> ActiveWindowWatch::Connect(const std::string& path) {
    std::optional<posix::UniqueFd> socket = posix::ConnectUnixSocket(path);
    if (!socket) return std::nullopt;
    return ActiveWindowWatch(std::move(*socket));
}

bool ActiveWindowWatch::Start() {
    // Reads never block the caller's loop; writes are a few bytes at a time.
    const int flags = ::fcntl(socket_.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(socket_.Get(), F_SETFL, flags | O_NONBLOCK) != 0) return false;
    // Focus, moves, floating and full-screen changes come as window events;
    // a workspace switch changes the focus without one.
    return Send(MessageType::Subscribe, R"(["window","workspace","shutdown"])") && AskForTree();
}

bool ActiveWindowWatch::Send(MessageType type, std::string_view payload) {
    const std::string message = EncodeMessage(type, payload);
    std::size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t n = ::send(socket_.Get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Sway reads its socket at once; a full buffer clears quickly.
            ::usleep(1000);
            continue;
        }
        if (n <= 0) {
            lost_ = true;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool ActiveWindowWatch::AskForTree() {
    if (tree_pending_) {
        tree_stale_ = true;
        return true;
    }
    tree_pending_ = true;
    return Send(MessageType::GetTree, "");
}

bool ActiveWindowWatch::OnReadable() {
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::recv(socket_.Get(), chunk, sizeof chunk, 0);
        if (n > 0) {
            reader_.Append(std::string_view(chunk, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        lost_ = true;
        break;
    }
    bool changed = false;
    while (auto message = reader_.Next()) {
        switch (static_cast<MessageType>(message->type)) {
            case MessageType::GetTree: {
                tree_pending_ = false;
                auto active = FocusedWindow(message->payload);
                if (active.has_value() != active_.has_value() || (active && !(*active == *active_))) {
                    active_ = active;
                    changed = true;
                }
                if (tree_stale_) {
                    tree_stale_ = false;
                    AskForTree();
                }
                break;
            }
            case MessageType::WindowEvent:
            case MessageType::WorkspaceEvent: AskForTree(); break;
            case MessageType::ShutdownEvent: lost_ = true; break;
            default: break;
        }
    }
    if (reader_.Broken()) lost_ = true;
    if (lost_ && active_) {
        active_.reset();
        changed = true;
    }
    return changed;
}

}  // namespace hemu::sway
