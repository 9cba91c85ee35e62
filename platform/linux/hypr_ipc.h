#pragma once
// Hyprland's sockets as the active window's source. Hyprland answers one
// request per connection on .socket.sock ("j/activewindow": the focused
// window as JSON) and tells its events, one line each ("NAME>>DATA"), on
// .socket2.sock. The watch keeps the events socket open and asks for the
// active window again after each event that can change where it stands or
// which it is.
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/active_window_source.h"
#include "platform/linux/unique_fd.h"

namespace hemu::hypr {

struct SocketPaths {
    std::string requests;  // .socket.sock
    std::string events;    // .socket2.sock
};

// The sockets of the instance `signature` names: in $XDG_RUNTIME_DIR/hypr/,
// where Hyprland keeps them since 0.40, else in /tmp/hypr/, where it kept
// them before. Empty without a signature, or one that is a path.
std::optional<SocketPaths> SocketsOf(const char* runtimeDir, const char* signature);

// The active window in a "j/activewindow" reply; empty for "{}" (no window
// has the focus) or a reply that is no such object.
std::optional<compositor::ActiveWindow> ActiveWindowFrom(std::string_view reply);

// Whether an event line (without its line end) can change the active window
// or where it stands.
bool AsksAgain(std::string_view eventLine);

class ActiveWindowWatch : public compositor::ActiveWindowSource {
public:
    // Connects to the events socket; empty when nothing answers there.
    static std::optional<ActiveWindowWatch> Connect(const SocketPaths& paths);

    // Asks for the first answer; false when the sockets do not answer.
    bool Start();
    int Fd() const override { return events_.Get(); }
    bool OnReadable() override;
    void Refresh() override { Ask(); }
    bool NeedsRefresh() const override {
        return active_ && active_->mode == compositor::WindowMode::Floating;
    }
    bool Lost() const override { return lost_; }
    const std::optional<compositor::ActiveWindow>& Active() const override { return active_; }

private:
    ActiveWindowWatch(SocketPaths paths, posix::UniqueFd events)
        : paths_(std::move(paths)), events_(std::move(events)) {}
    // One request on a connection of its own. Hyprland answers at once from
    // its own loop; a request that gets no whole answer within a short
    // while is given up and keeps the last answer. True when the active
    // window changed.
    bool Ask();

    SocketPaths paths_;
    posix::UniqueFd events_;
    std::string lines_;
    std::optional<compositor::ActiveWindow> active_;
    bool lost_ = false;
};

}  // namespace hemu::hypr
