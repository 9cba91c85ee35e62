#ifndef _WIN32
// The active window from Hyprland's sockets: the "j/activewindow" reply's
// parse, on replies written the way Hyprland's documentation and hyprctl
// show them (before 0.42 and since), which events ask again, where the
// sockets are, and the watch against a fake Hyprland on sockets in a
// temporary folder.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/linux/hypr_ipc.h"
#include "platform/linux/unique_fd.h"

namespace {

using hemu::compositor::ActiveWindow;
using hemu::compositor::WindowMode;
using hemu::hypr::ActiveWindowFrom;
using hemu::hypr::ActiveWindowWatch;
using hemu::hypr::AsksAgain;
using hemu::hypr::SocketPaths;
using hemu::hypr::SocketsOf;
using hemu::platform::PixelRect;
using hemu::posix::UniqueFd;

// A floating foot terminal, as Hyprland 0.39 tells it.
constexpr const char* kFloatingOld = R"({
    "address": "0x5617a2e4c1d0",
    "mapped": true,
    "hidden": false,
    "at": [412, 230],
    "size": [640, 400],
    "workspace": {"id": 1, "name": "1"},
    "floating": true,
    "monitor": 0,
    "class": "foot",
    "title": "foot",
    "initialClass": "foot",
    "initialTitle": "foot",
    "pid": 4242,
    "xwayland": false,
    "pinned": false,
    "fullscreen": false,
    "fullscreenMode": 0,
    "fakeFullscreen": false,
    "grouped": [],
    "swallowing": "0x0",
    "focusHistoryID": 0
})";

// Since 0.42 "fullscreen" is a number and the mode's name is gone.
std::string NewStyle(const char* address, int x, int y, int w, int h, bool floating, int fullscreen,
                     bool xwayland = false) {
    return std::string(R"({"address": ")") + address + R"(", "mapped": true, "hidden": false, "at": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [)" + std::to_string(w) + ", " +
           std::to_string(h) + R"(], "workspace": {"id": 2, "name": "2"}, "floating": )" +
           (floating ? "true" : "false") +
           R"(, "pseudo": false, "monitor": 0, "class": "kitty", "title": "~",)" +
           R"( "pid": 5151, "xwayland": )" + (xwayland ? "true" : "false") +
           R"(, "pinned": false, "fullscreen": )" + std::to_string(fullscreen) +
           R"(, "fullscreenClient": 0, "grouped": [], "tags": [], "swallowing": "0x0", "focusHistoryID": 0})";
}

TEST(HyprActiveWindow, RepliesOfBothFormats) {
    struct Case {
        const char* what;
        std::string reply;
        std::int64_t id;
        PixelRect frame;
        WindowMode mode;
        bool x11;
        std::int32_t pid;
    };
    const Case cases[] = {
        {"floating, 0.39",
         kFloatingOld,
         0x5617a2e4c1d0,
         {412, 230, 1052, 630},
         WindowMode::Floating,
         false,
         4242},
        {"maximised, 0.39",
         [] {
             std::string r = kFloatingOld;
             r.replace(r.find("\"fullscreen\": false"), 19, "\"fullscreen\": true");
             r.replace(r.find("\"fullscreenMode\": 0"), 19, "\"fullscreenMode\": 1");
             return r;
         }(),
         0x5617a2e4c1d0,
         {412, 230, 1052, 630},
         WindowMode::Tiled,
         false,
         4242},
        {"full screen, 0.39",
         [] {
             std::string r = kFloatingOld;
             r.replace(r.find("\"fullscreen\": false"), 19, "\"fullscreen\": true");
             return r;
         }(),
         0x5617a2e4c1d0,
         {412, 230, 1052, 630},
         WindowMode::Fullscreen,
         false,
         4242},
        {"tiled, 0.45",
         NewStyle("0x55d0c3f2b9a0", 10, 40, 1900, 1030, false, 0),
         0x55d0c3f2b9a0,
         {10, 40, 1910, 1070},
         WindowMode::Tiled,
         false,
         5151},
        {"floating, 0.45",
         NewStyle("0x55d0c3f2b9a0", 300, 200, 500, 350, true, 0),
         0x55d0c3f2b9a0,
         {300, 200, 800, 550},
         WindowMode::Floating,
         false,
         5151},
        {"maximised, 0.45",
         NewStyle("0x55d0c3f2b9a0", 0, 30, 1920, 1050, false, 1),
         0x55d0c3f2b9a0,
         {0, 30, 1920, 1080},
         WindowMode::Tiled,
         false,
         5151},
        {"full screen, 0.45",
         NewStyle("0x55d0c3f2b9a0", 0, 0, 1920, 1080, true, 2),
         0x55d0c3f2b9a0,
         {0, 0, 1920, 1080},
         WindowMode::Fullscreen,
         false,
         5151},
        {"both asked, 0.45",
         NewStyle("0x55d0c3f2b9a0", 0, 0, 1920, 1080, false, 3),
         0x55d0c3f2b9a0,
         {0, 0, 1920, 1080},
         WindowMode::Fullscreen,
         false,
         5151},
        {"an X11 window",
         NewStyle("0x1", -1920, 0, 800, 600, true, 0, true),
         1,
         {-1920, 0, -1120, 600},
         WindowMode::Floating,
         true,
         5151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ActiveWindow> active = ActiveWindowFrom(c.reply);
        ASSERT_TRUE(active.has_value());
        EXPECT_EQ(active->id, c.id);
        EXPECT_EQ(active->frame, c.frame);
        EXPECT_EQ(active->mode, c.mode);
        EXPECT_EQ(active->x11, c.x11);
        EXPECT_EQ(active->pid, c.pid);
    }
}

TEST(HyprActiveWindow, NoWindowAndBrokenReplies) {
    const std::string unmapped = [] {
        std::string r = kFloatingOld;
        r.replace(r.find("\"mapped\": true"), 14, "\"mapped\": false");
        return r;
    }();
    const std::string hidden = [] {
        std::string r = kFloatingOld;
        r.replace(r.find("\"hidden\": false"), 15, "\"hidden\": true");
        return r;
    }();
    const std::string texts[] = {
        "{}",  // no window has the focus
        "",
        "unknown request",
        "[]",
        unmapped,
        hidden,
        NewStyle("", 0, 0, 10, 10, false, 0),
        NewStyle("0x", 0, 0, 10, 10, false, 0),
        NewStyle("0x0", 0, 0, 10, 10, false, 0),
        NewStyle("0xzz", 0, 0, 10, 10, false, 0),
        NewStyle("0xffffffffffffffffff", 0, 0, 10, 10, false, 0),
        NewStyle("0x10", 0, 0, -1, 10, false, 0),
        NewStyle("0x10", 99999999, 0, 10, 10, false, 0),
        R"({"address": "0x10", "at": [1], "size": [10, 10]})",
        R"({"address": "0x10", "at": [1, 2], "size": "10x10"})",
        R"({"address": 16, "at": [1, 2], "size": [10, 10]})",
    };
    for (const std::string& text : texts) EXPECT_FALSE(ActiveWindowFrom(text).has_value()) << text;
    // Every cut of a real reply: never a crash, never half a window.
    const std::string whole = kFloatingOld;
    for (std::size_t cut = 0; cut < whole.size(); cut += 5)
        EXPECT_FALSE(ActiveWindowFrom(std::string_view(whole).substr(0, cut)).has_value()) << cut;
}

TEST(HyprEvents, WhichAskAgain) {
    for (const char* line : {"activewindow>>foot,foot", "activewindowv2>>5617a2e4c1d0",
                             "movewindow>>5617a2e4c1d0,2", "movewindowv2>>5617a2e4c1d0,2,2", "fullscreen>>1",
                             "closewindow>>5617a2e4c1d0", "changefloatingmode>>5617a2e4c1d0,1",
                             "workspace>>2", "workspacev2>>2,2", "focusedmon>>DP-1,2", "activewindow>>"})
        EXPECT_TRUE(AsksAgain(line)) << line;
    for (const char* line : {"openlayer>>waybar", "windowtitle>>5617a2e4c1d0", "submap>>resize",
                             "activewindow", "", ">>", "activewindowx>>a", " activewindow>>a"})
        EXPECT_FALSE(AsksAgain(line)) << line;
}

// A folder of its own, gone with the test.
struct TempFolder {
    TempFolder() {
        char pattern[] = "/tmp/hemu-hypr.XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

UniqueFd Listen(const std::string& path) {
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    EXPECT_EQ(::listen(socket.Get(), 4), 0);
    return socket;
}

TEST(HyprSockets, FoundWhereTheInstanceKeepsThem) {
    TempFolder runtime;
    const std::string folder = runtime.path + "/hypr/v0_a1b2c3_1700000000_123";
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(SocketsOf(runtime.path.c_str(), "v0_a1b2c3_1700000000_123").has_value());
    UniqueFd events = Listen(folder + "/.socket2.sock");
    const std::optional<SocketPaths> paths = SocketsOf(runtime.path.c_str(), "v0_a1b2c3_1700000000_123");
    ASSERT_TRUE(paths.has_value());
    EXPECT_EQ(paths->requests, folder + "/.socket.sock");
    EXPECT_EQ(paths->events, folder + "/.socket2.sock");
    EXPECT_FALSE(SocketsOf(runtime.path.c_str(), "other").has_value());
    EXPECT_FALSE(SocketsOf(runtime.path.c_str(), nullptr).has_value());
    EXPECT_FALSE(SocketsOf(runtime.path.c_str(), "").has_value());
    EXPECT_FALSE(SocketsOf(runtime.path.c_str(), "../hypr/v0_a1b2c3_1700000000_123").has_value());
}

// Hyprland's two sockets: each request is answered with the reply set
// last and the connection closed; the events connection stays for the
// test to write to.
class FakeHyprland {
public:
    explicit FakeHyprland(const std::string& folder)
        : paths_{folder + "/.socket.sock", folder + "/.socket2.sock"},
          requests_(Listen(paths_.requests)),
          events_(Listen(paths_.events)) {
        answering_ = std::thread([this] {
            for (;;) {
                UniqueFd client(::accept4(requests_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
                if (!client) return;
                char request[64] = {};
                const ssize_t n = ::recv(client.Get(), request, sizeof request - 1, 0);
                std::string reply;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    asked_.push_back(std::string(request, n > 0 ? static_cast<std::size_t>(n) : 0));
                    reply = reply_;
                }
                ::send(client.Get(), reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        });
    }
    ~FakeHyprland() {
        ::shutdown(requests_.Get(), SHUT_RDWR);
        answering_.join();
    }

    const SocketPaths& Paths() const { return paths_; }
    void Reply(std::string reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = std::move(reply);
    }
    std::vector<std::string> Asked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }
    // The watch's events connection, once it has connected.
    int EventsClient() {
        if (!eventsClient_)
            eventsClient_ = UniqueFd(::accept4(events_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        return eventsClient_.Get();
    }
    void Tell(std::string_view bytes) { ::send(EventsClient(), bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void Close() { eventsClient_.Reset(); }

private:
    SocketPaths paths_;
    UniqueFd requests_, events_, eventsClient_;
    std::mutex mutex_;
    std::string reply_ = "{}";
    std::vector<std::string> asked_;
    std::thread answering_;
};

// Waits until the watch's socket has something, as the event loop would.
bool Readable(const ActiveWindowWatch& watch) {
    pollfd ready{watch.Fd(), POLLIN, 0};
    return ::poll(&ready, 1, 2000) == 1;
}

TEST(HyprActiveWindowWatch, EventsAskAgainAndTheWindowFollows) {
    TempFolder folder;
    FakeHyprland hyprland(folder.path);
    hyprland.Reply(NewStyle("0xa0", 100, 100, 400, 300, true, 0));
    std::optional<ActiveWindowWatch> watch = ActiveWindowWatch::Connect(hyprland.Paths());
    ASSERT_TRUE(watch.has_value());
    ASSERT_TRUE(watch->Start());
    ASSERT_TRUE(watch->Active().has_value());
    EXPECT_EQ(watch->Active()->id, 0xa0);
    EXPECT_EQ(watch->Active()->frame, (PixelRect{100, 100, 500, 400}));
    EXPECT_TRUE(watch->NeedsRefresh());
    EXPECT_EQ(hyprland.Asked(), (std::vector<std::string>{"j/activewindow"}));

    // Another window has the focus: the event comes in two pieces, and only
    // a whole line asks.
    hyprland.Reply(NewStyle("0xb0", 0, 0, 1920, 1080, false, 0));
    hyprland.Tell("activewindow>>kit");
    ASSERT_TRUE(Readable(*watch));
    EXPECT_FALSE(watch->OnReadable());
    EXPECT_EQ(hyprland.Asked().size(), 1u);
    hyprland.Tell("ty,~\nactivewindowv2>>b0\n");
    ASSERT_TRUE(Readable(*watch));
    EXPECT_TRUE(watch->OnReadable());
    EXPECT_EQ(watch->Active()->id, 0xb0);
    EXPECT_EQ(watch->Active()->mode, WindowMode::Tiled);
    EXPECT_FALSE(watch->NeedsRefresh());
    // Both lines of one read ask once.
    EXPECT_EQ(hyprland.Asked().size(), 2u);

    // An event that changes nothing the strip follows asks nothing.
    hyprland.Tell("openlayer>>waybar\n");
    ASSERT_TRUE(Readable(*watch));
    EXPECT_FALSE(watch->OnReadable());
    EXPECT_EQ(hyprland.Asked().size(), 2u);

    // Full screen, then no window at all.
    hyprland.Reply(NewStyle("0xb0", 0, 0, 1920, 1080, false, 2));
    hyprland.Tell("fullscreen>>1\n");
    ASSERT_TRUE(Readable(*watch));
    EXPECT_TRUE(watch->OnReadable());
    EXPECT_EQ(watch->Active()->mode, WindowMode::Fullscreen);
    hyprland.Reply("{}");
    hyprland.Tell("closewindow>>b0\n");
    ASSERT_TRUE(Readable(*watch));
    EXPECT_TRUE(watch->OnReadable());
    EXPECT_FALSE(watch->Active().has_value());

    // A refresh asks without an event.
    hyprland.Reply(NewStyle("0xa0", 100, 100, 400, 300, true, 0));
    watch->Refresh();
    EXPECT_EQ(watch->Active()->frame, (PixelRect{100, 100, 500, 400}));
    EXPECT_EQ(hyprland.Asked().size(), 5u);

    // Hyprland goes: the watch is lost, and so is the window.
    hyprland.Close();
    ASSERT_TRUE(Readable(*watch));
    EXPECT_TRUE(watch->OnReadable());
    EXPECT_TRUE(watch->Lost());
    EXPECT_FALSE(watch->Active().has_value());
}

TEST(HyprActiveWindowWatch, NoSocketNoWatch) {
    TempFolder folder;
    EXPECT_FALSE(ActiveWindowWatch::Connect({folder.path + "/.socket.sock", folder.path + "/.socket2.sock"}));
}

}  // namespace
#endif
