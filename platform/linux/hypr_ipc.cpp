#include "platform/linux/hypr_ipc.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>

#include <charconv>
#include <cstring>

#include "platform/linux/sway_json.h"
#include "platform/linux/unix_socket.h"

namespace hemu::hypr {
namespace {

using sway::JsonValue;

// Hyprland's layout is far smaller; a bound keeps the frame's arithmetic in
// range.
constexpr std::int64_t kCoordinateLimit = 1 << 24;
// A window's description is a few hundred bytes.
constexpr std::size_t kReplyLimit = 1u << 20;
// How long a request waits for its whole answer.
constexpr int kAnswerMs = 250;

std::optional<std::pair<std::int32_t, std::int32_t>> Pair(const JsonValue& object, std::string_view name) {
    const JsonValue* pair = object.Member(name);
    if (!pair || pair->kind() != JsonValue::Kind::Array || pair->Items().size() != 2) return std::nullopt;
    const auto a = pair->Items()[0].Integer(), b = pair->Items()[1].Integer();
    if (!a || !b || *a < -kCoordinateLimit || *a > kCoordinateLimit || *b < -kCoordinateLimit ||
        *b > kCoordinateLimit)
        return std::nullopt;
    return std::pair{static_cast<std::int32_t>(*a), static_cast<std::int32_t>(*b)};
}

bool Flag(const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.Member(name);
    return value && value->Bool();
}

// Hyprland before 0.42 tells "fullscreen" as true or false with
// "fullscreenMode" 0 for the whole screen and 1 for maximised; since then
// as a number: 0 none, 1 maximised, 2 the whole screen (3: both asked).
compositor::WindowMode ModeOf(const JsonValue& window) {
    const JsonValue* fullscreen = window.Member("fullscreen");
    if (fullscreen && fullscreen->kind() == JsonValue::Kind::Boolean) {
        if (fullscreen->Bool()) {
            const JsonValue* mode = window.Member("fullscreenMode");
            const auto number = mode ? mode->Integer() : std::nullopt;
            return number == 1 ? compositor::WindowMode::Tiled : compositor::WindowMode::Fullscreen;
        }
    } else if (fullscreen) {
        const auto number = fullscreen->Integer();
        if (number == 1) return compositor::WindowMode::Tiled;
        if (number && *number >= 2) return compositor::WindowMode::Fullscreen;
    }
    return Flag(window, "floating") ? compositor::WindowMode::Floating : compositor::WindowMode::Tiled;
}

std::int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool IsSocket(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

std::optional<SocketPaths> SocketsOf(const char* runtimeDir, const char* signature) {
    if (!signature || !*signature || std::strchr(signature, '/') || std::string_view(signature) == "..")
        return std::nullopt;
    const auto in = [&](const std::string& folder) {
        return SocketPaths{folder + "/.socket.sock", folder + "/.socket2.sock"};
    };
    if (runtimeDir && *runtimeDir) {
        SocketPaths paths = in(std::string(runtimeDir) + "/hypr/" + signature);
        if (IsSocket(paths.events)) return paths;
    }
    SocketPaths old = in(std::string("/tmp/hypr/") + signature);
    if (IsSocket(old.events)) return old;
    return std::nullopt;
}

std::optional<compositor::ActiveWindow> ActiveWindowFrom(std::string_view reply) {
    const auto window = sway::ParseJson(reply);
    if (!window || !window->IsObject()) return std::nullopt;
    // "0x55d6b8f0a0a0": the window's address, which it keeps while it lives.
    const JsonValue* address = window->Member("address");
    if (!address || address->kind() != JsonValue::Kind::String) return std::nullopt;
    std::string_view hex = address->Text();
    if (hex.substr(0, 2) == "0x") hex.remove_prefix(2);
    std::uint64_t id = 0;
    const auto [end, failed] = std::from_chars(hex.data(), hex.data() + hex.size(), id, 16);
    if (hex.empty() || failed != std::errc() || end != hex.data() + hex.size() || id == 0 ||
        id > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    if (const JsonValue* mapped = window->Member("mapped");
        mapped && mapped->kind() == JsonValue::Kind::Boolean && !mapped->Bool())
        return std::nullopt;
    if (Flag(*window, "hidden")) return std::nullopt;
    const auto at = Pair(*window, "at"), size = Pair(*window, "size");
    if (!at || !size || size->first < 0 || size->second < 0) return std::nullopt;
    compositor::ActiveWindow active;
    active.id = static_cast<std::int64_t>(id);
    active.frame = {at->first, at->second, at->first + size->first, at->second + size->second};
    active.mode = ModeOf(*window);
    active.x11 = Flag(*window, "xwayland");
    if (const JsonValue* pid = window->Member("pid")) {
        const auto number = pid->Integer();
        if (number && *number > 0 && *number <= INT32_MAX) active.pid = static_cast<std::int32_t>(*number);
    }
    return active;
}

bool AsksAgain(std::string_view line) {
    const std::size_t separator = line.find(">>");
    if (separator == std::string_view::npos) return false;
    const std::string_view name = line.substr(0, separator);
    // Focus, a window moved to another workspace, full screen or maximised,
    // floating or tiled, a window gone, another workspace or monitor shown.
    for (std::string_view asks :
         {"activewindow", "activewindowv2", "movewindow", "movewindowv2", "fullscreen", "closewindow",
          "changefloatingmode", "workspace", "workspacev2", "focusedmon", "focusedmonv2"})
        if (name == asks) return true;
    return false;
}

std::optional<ActiveWindowWatch> ActiveWindowWatch::Connect(const SocketPaths& paths) {
    std::optional<posix::UniqueFd> events = posix::ConnectUnixSocket(paths.events);
    if (!events) return std::nullopt;
    return ActiveWindowWatch(paths, std::move(*events));
}

bool ActiveWindowWatch::Start() {
    const int flags = ::fcntl(events_.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(events_.Get(), F_SETFL, flags | O_NONBLOCK) != 0) return false;
    Ask();
    return !lost_;
}

bool ActiveWindowWatch::Ask() {
    std::optional<posix::UniqueFd> socket = posix::ConnectUnixSocket(paths_.requests);
    if (!socket) {
        lost_ = true;
        const bool changed = active_.has_value();
        active_.reset();
        return changed;
    }
    constexpr std::string_view kRequest = "j/activewindow";
    if (::send(socket->Get(), kRequest.data(), kRequest.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(kRequest.size()))
        return false;
    // The answer ends where Hyprland closes the connection.
    std::string reply;
    const std::int64_t until = NowMs() + kAnswerMs;
    char chunk[4096];
    for (;;) {
        const std::int64_t left = until - NowMs();
        if (left <= 0) return false;
        pollfd ready{socket->Get(), POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return false;
        const ssize_t n = ::recv(socket->Get(), chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        reply.append(chunk, static_cast<std::size_t>(n));
        if (reply.size() > kReplyLimit) return false;
    }
    std::optional<compositor::ActiveWindow> active = ActiveWindowFrom(reply);
    if (active == active_) return false;
    active_ = std::move(active);
    return true;
}

bool ActiveWindowWatch::OnReadable() {
    bool askAgain = false;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(events_.Get(), chunk, sizeof chunk, 0);
        if (n > 0) {
            lines_.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        lost_ = true;
        break;
    }
    std::size_t start = 0;
    for (std::size_t end; (end = lines_.find('\n', start)) != std::string::npos; start = end + 1)
        askAgain = askAgain || AsksAgain(std::string_view(lines_).substr(start, end - start));
    lines_.erase(0, start);
    // A line no event is that long: the stream is not Hyprland's.
    if (lines_.size() > kReplyLimit) lost_ = true;
    if (lost_) {
        const bool changed = active_.has_value();
        active_.reset();
        return changed;
    }
    return askAgain && Ask();
}

}  // namespace hemu::hypr
