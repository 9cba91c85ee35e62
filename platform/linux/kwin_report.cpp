#include "platform/linux/kwin_report.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace hemu::kwin {

namespace {

// Far beyond any screen; keeps the frame's arithmetic in range.
constexpr std::int64_t kCoordinateLimit = 1 << 24;

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

std::optional<std::int64_t> Number(std::string_view word, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    const auto [end, failed] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (failed != std::errc() || end != word.data() + word.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<bool> Flag(std::string_view word) {
    if (word == "0") return false;
    if (word == "1") return true;
    return std::nullopt;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::optional<Report> ParseReport(std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    if (words.size() == 1 && words[0] == "none") return Report{};
    if (words.size() != 9 || words[0] != "window" || words[1].empty()) return std::nullopt;
    const auto pid = Number(words[2], 0, std::numeric_limits<std::int32_t>::max());
    const auto x = Number(words[3], -kCoordinateLimit, kCoordinateLimit);
    const auto y = Number(words[4], -kCoordinateLimit, kCoordinateLimit);
    const auto width = Number(words[5], 0, kCoordinateLimit);
    const auto height = Number(words[6], 0, kCoordinateLimit);
    const auto maximised = Flag(words[7]);
    const auto fullScreen = Flag(words[8]);
    if (!pid || !x || !y || !width || !height || !maximised || !fullScreen) return std::nullopt;
    ReportedWindow w;
    w.id = std::string(words[1]);
    w.pid = static_cast<std::int32_t>(*pid);
    w.frame = {static_cast<std::int32_t>(*x), static_cast<std::int32_t>(*y), static_cast<std::int32_t>(*x + *width),
               static_cast<std::int32_t>(*y + *height)};
    w.maximised = *maximised;
    w.fullScreen = *fullScreen;
    return Report{std::move(w)};
}

std::string ScriptFor(std::string_view text, std::string_view service, std::string_view path,
                      std::string_view interface) {
    std::string script(text);
    ReplaceAll(script, "@SERVICE@", service);
    ReplaceAll(script, "@PATH@", path);
    ReplaceAll(script, "@INTERFACE@", interface);
    return script;
}

bool ActiveWindowState::Take(std::string_view line) {
    if (!problem_.empty()) return false;
    std::optional<Report> report = ParseReport(line);
    if (!report) return false;
    heard_ = true;
    std::optional<ReportedWindow>& next = report->window;
    // One of this program's windows is left alone, as no window at all.
    if (next && ownPid_ != 0 && next->pid == ownPid_) next.reset();
    const bool sameWindow = next && window_ && next->id == window_->id;
    const bool same = (!next && !window_) ||
                      (sameWindow && next->frame == window_->frame && next->maximised == window_->maximised &&
                       next->fullScreen == window_->fullScreen);
    if (next && !sameWindow) ++handle_;
    window_ = std::move(next);
    return !same;
}

void ActiveWindowState::Fail(std::string reason) {
    problem_ = std::move(reason);
    window_.reset();
}

platform::WindowHandle ActiveWindowState::Active() const { return window_ ? handle_ : 0; }

std::optional<platform::PixelRect> ActiveWindowState::FrameOf(platform::WindowHandle window) const {
    if (!window_ || window != handle_) return std::nullopt;
    return window_->frame;
}

std::optional<platform::WindowPlacement> ActiveWindowState::PlacementOf(platform::WindowHandle window,
                                                                       const platform::PixelRect& workArea) const {
    const auto frame = FrameOf(window);
    if (!frame) return std::nullopt;
    // A maximised window's frame is what the core wants; a normal one's
    // place counts from the work area's corner. A window on the whole
    // screen is treated as maximised, and said to be full screen.
    if (window_->maximised || window_->fullScreen) return platform::WindowPlacement{platform::WindowState::Maximised, *frame, window_->fullScreen};
    return platform::WindowPlacement{platform::WindowState::Normal,
                                     {frame->left - workArea.left, frame->top - workArea.top,
                                      frame->right - workArea.left, frame->bottom - workArea.top},
                                     window_->fullScreen};
}

}  // namespace hemu::kwin
