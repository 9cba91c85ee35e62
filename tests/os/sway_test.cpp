#ifndef _WIN32
// The active window from sway's IPC: the tree's parse on replies captured
// from sway 1.7, and the client's messages over a socket pair standing in
// for sway.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/linux/sway_ipc.h"
#include "platform/linux/sway_json.h"
#include "platform/linux/sway_tree.h"

namespace {

using hemu::platform::PixelRect;
using hemu::sway::ActiveWindow;
using hemu::sway::ActiveWindowWatch;
using hemu::sway::EncodeMessage;
using hemu::sway::FocusedWindow;
using hemu::sway::Message;
using hemu::sway::MessageReader;
using hemu::sway::MessageType;
using hemu::sway::ParseJson;
using hemu::sway::WindowMode;

std::string Captured(const std::string& name) {
    std::ifstream in(std::string(HEMU_SWAY_TREES) + "/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each reply as sway 1.7 sent it, with a title bar (border normal 2) where
// the frame reaches above the rect.
TEST(SwayTree, FocusedWindowFromCapturedTrees) {
    struct Case {
        const char* tree;
        std::int64_t id;
        PixelRect frame;
        WindowMode mode;
        bool x11;
        std::int32_t pid;
    };
    const Case cases[] = {
        {"floating_native", 5, {98, 93, 402, 322}, WindowMode::Floating, false, 22775},
        {"tiled_native", 6, {0, 0, 1024, 768}, WindowMode::Tiled, false, 22871},
        {"fullscreen_native", 6, {0, 0, 1024, 768}, WindowMode::Fullscreen, false, 22871},
        {"tiled_x11", 7, {512, 0, 1024, 768}, WindowMode::Tiled, true, 23034},
        {"floating_x11", 7, {400, 300, 604, 479}, WindowMode::Floating, true, 23034},
        // The focused window is the second of a vertical split, beside
        // floating windows that are not focused.
        {"nested_split", 8, {0, 384, 1024, 768}, WindowMode::Tiled, false, 23149},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        const std::string tree = Captured(c.tree);
        ASSERT_FALSE(tree.empty());
        const auto active = FocusedWindow(tree);
        ASSERT_TRUE(active.has_value());
        EXPECT_EQ(active->id, c.id);
        EXPECT_EQ(active->frame, c.frame);
        EXPECT_EQ(active->mode, c.mode);
        EXPECT_EQ(active->x11, c.x11);
        EXPECT_EQ(active->pid, c.pid);
    }
    // The focus on an empty workspace is on no window.
    EXPECT_FALSE(FocusedWindow(Captured("empty_workspace")).has_value());
}

TEST(SwayTree, BrokenAndHostileTextsGiveNoWindow) {
    const std::string tree = Captured("floating_native");
    // Every cut of a real reply: never a crash, never a window made of half a tree.
    for (std::size_t cut = 0; cut < tree.size(); cut += 7) {
        EXPECT_FALSE(FocusedWindow(std::string_view(tree).substr(0, cut)).has_value()) << cut;
    }
    const char* texts[] = {
        "",
        "null",
        "[]",
        R"({"focused": true})",                                           // no window in it
        R"({"id": 1, "focused": true, "app_id": "a", "rect": {"x": 0}})",  // a rect without its size
        R"({"id": 1, "focused": true, "app_id": "a", "rect": {"x": 0, "y": 0, "width": -5, "height": 1},
            "deco_rect": {"x": 0, "y": 0, "width": 0, "height": 0}})",
        R"({"id": 1, "focused": true, "app_id": "a", "rect": {"x": 1e300, "y": 0, "width": 5, "height": 1},
            "deco_rect": {"x": 0, "y": 0, "width": 0, "height": 0}})",
        R"({"id": 1.5, "focused": true, "app_id": "a", "rect": {"x": 0, "y": 0, "width": 5, "height": 1},
            "deco_rect": {"x": 0, "y": 0, "width": 0, "height": 0}})",
        R"({"id": 1, "focused": true, "app_id": "a"} trailing)",
    };
    for (const char* text : texts) EXPECT_FALSE(FocusedWindow(text).has_value()) << text;
    // Nesting far deeper than any layout is refused, not recursed into.
    EXPECT_FALSE(ParseJson(std::string(100000, '[') + std::string(100000, ']')).has_value());
    EXPECT_TRUE(ParseJson(std::string(100, '[') + std::string(100, ']')).has_value());
}

TEST(SwayJson, StringsAndNumbers) {
    const auto value = ParseJson(R"({"name": "a\"b\\c\u00e9\ud83d\ude00\ud800x", "n": -12.5, "e": -1.25e2, "w": 3, "t": true})");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->Member("name")->Text(), "a\"b\\c\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBDx");
    EXPECT_FALSE(value->Member("n")->Integer().has_value());
    EXPECT_EQ(value->Member("e")->Integer(), -125);
    EXPECT_EQ(value->Member("w")->Integer(), 3);
    EXPECT_TRUE(value->Member("t")->Bool());
    EXPECT_EQ(value->Member("missing"), nullptr);
    for (const char* bad : {R"("\x")", R"("open)", "01x", "-", "1.", "tru", R"({"a" 1})", "[1,]", "\"a\x01\""})
        EXPECT_FALSE(ParseJson(bad).has_value()) << bad;
}

TEST(SwayMessages, WholeMessagesFromAnySplitOfTheStream) {
    const std::string stream = EncodeMessage(MessageType::GetTree, R"({"id": 1})") +
                               EncodeMessage(MessageType::WindowEvent, "") +
                               EncodeMessage(MessageType::Subscribe, R"({"success": true})");
    for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
        MessageReader reader;
        std::vector<Message> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.Append(std::string_view(stream).substr(at, piece));
            while (auto message = reader.Next()) got.push_back(*message);
        }
        ASSERT_EQ(got.size(), 3u) << piece;
        EXPECT_EQ(got[0].type, 4u);
        EXPECT_EQ(got[0].payload, R"({"id": 1})");
        EXPECT_EQ(got[1].type, 0x80000003u);
        EXPECT_EQ(got[1].payload, "");
        EXPECT_EQ(got[2].type, 2u);
        EXPECT_FALSE(reader.Broken());
    }
    MessageReader wrong;
    wrong.Append("i3-ipX" + std::string(8, '\0'));
    EXPECT_FALSE(wrong.Next().has_value());
    EXPECT_TRUE(wrong.Broken());
    MessageReader huge;
    huge.Append(std::string("i3-ipc") + std::string("\xff\xff\xff\x7f", 4) + std::string(4, '\0'));
    EXPECT_FALSE(huge.Next().has_value());
    EXPECT_TRUE(huge.Broken());
}

// Sway's end of the socket: what the client asked, and replies to it.
class FakeSway {
public:
    FakeSway() {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        sway_.Reset(ends[0]);
        client_end_ = ends[1];
    }
    hemu::posix::UniqueFd ClientEnd() { return hemu::posix::UniqueFd(client_end_); }

    // The messages the client has sent since the last call.
    std::vector<Message> Asked() {
        char chunk[4096];
        const ssize_t n = ::recv(sway_.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) reader_.Append(std::string_view(chunk, static_cast<std::size_t>(n)));
        std::vector<Message> out;
        while (auto message = reader_.Next()) out.push_back(*message);
        return out;
    }
    void Send(MessageType type, const std::string& payload) {
        const std::string message = EncodeMessage(type, payload);
        ASSERT_EQ(::send(sway_.Get(), message.data(), message.size(), 0), static_cast<ssize_t>(message.size()));
    }
    void Close() { sway_.Reset(); }

private:
    hemu::posix::UniqueFd sway_;
    int client_end_ = -1;
    MessageReader reader_;
};

std::string TreeFocusing(int id, int x) {
    return R"({"id": 1, "type": "root", "focused": false, "nodes": [{"id": )" + std::to_string(id) +
           R"(, "type": "floating_con", "focused": true, "app_id": "w", "shell": "xdg_shell", "pid": 9,)"
           R"( "fullscreen_mode": 0, "rect": {"x": )" +
           std::to_string(x) + R"(, "y": 50, "width": 200, "height": 100},)"
           R"( "deco_rect": {"x": 0, "y": 0, "width": 200, "height": 20}}]})";
}

TEST(SwayActiveWindowWatch, EventsAskForTheTreeOneRequestAtATime) {
    FakeSway sway;
    ActiveWindowWatch watch(sway.ClientEnd());
    ASSERT_TRUE(watch.Start());
    auto asked = sway.Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].type, 2u);
    EXPECT_NE(asked[0].payload.find("\"window\""), std::string::npos);
    EXPECT_NE(asked[0].payload.find("\"workspace\""), std::string::npos);
    EXPECT_EQ(asked[1].type, 4u);

    // Nothing has come yet: no window, no change.
    EXPECT_FALSE(watch.OnReadable());
    EXPECT_FALSE(watch.Active().has_value());

    sway.Send(MessageType::Subscribe, R"({"success": true})");
    sway.Send(MessageType::GetTree, TreeFocusing(5, 10));
    EXPECT_TRUE(watch.OnReadable());
    ASSERT_TRUE(watch.Active().has_value());
    EXPECT_EQ(watch.Active()->id, 5);
    EXPECT_EQ(watch.Active()->frame, (PixelRect{10, 30, 210, 150}));
    EXPECT_TRUE(sway.Asked().empty());
    // Sway tells of no floating move: a floating window is asked for again.
    EXPECT_TRUE(watch.NeedsRefresh());

    // Three events in a burst: one request now, one more after its reply,
    // for the events that came while it was out.
    sway.Send(MessageType::WindowEvent, R"({"change": "focus"})");
    EXPECT_FALSE(watch.OnReadable());
    sway.Send(MessageType::WindowEvent, R"({"change": "move"})");
    sway.Send(MessageType::WorkspaceEvent, R"({"change": "focus"})");
    EXPECT_FALSE(watch.OnReadable());
    ASSERT_EQ(sway.Asked().size(), 1u);
    sway.Send(MessageType::GetTree, TreeFocusing(5, 10));
    EXPECT_FALSE(watch.OnReadable()) << "the same window at the same place is no change";
    ASSERT_EQ(sway.Asked().size(), 1u);
    sway.Send(MessageType::GetTree, TreeFocusing(5, 300));
    EXPECT_TRUE(watch.OnReadable());
    EXPECT_EQ(watch.Active()->frame.left, 300);
    EXPECT_TRUE(sway.Asked().empty());

    // Sway goes: the window is no longer known.
    sway.Close();
    EXPECT_TRUE(watch.OnReadable());
    EXPECT_TRUE(watch.Lost());
    EXPECT_FALSE(watch.Active().has_value());
}

TEST(SwayActiveWindowWatch, NoSocketNoWatch) {
    EXPECT_FALSE(ActiveWindowWatch::Connect("").has_value());
    EXPECT_FALSE(ActiveWindowWatch::Connect("/nonexistent/sway-ipc.sock").has_value());
}

}  // namespace
#endif
