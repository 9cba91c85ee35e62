#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <sstream>

namespace hemu::fake {
namespace {
// Stream output keeps recorded positions short: 1500.0 becomes "1500", where std::to_string would
// give "1500.000000". Six significant digits are kept, so 1234.567 becomes "1234.57".
std::string Num(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}
}  // namespace

FakeWindow::FakeWindow(FakeToolkit& tk, platform::WindowDesc& desc, platform::WindowEvents& events)
    : tk_(tk), desc_(desc), events_(events) {
    tk_.windows.push_back(this);
    tk_.calls.push_back("create " + desc_.name);
}
FakeWindow::~FakeWindow() {
    auto& w = tk_.windows;
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}
void FakeWindow::Refresh() { ++refreshes; }
void FakeWindow::Show() {
    const bool first = !shownYet_;
    shownYet_ = true;
    visible_ = true;
    tk_.calls.push_back("show " + desc_.name);
    // As a backend: a normal window tells its size before it is first seen.
    if (first && desc_.normalWindow)
        Resize({static_cast<int>(desc_.widthTw / tk_.twipsPerPixelX + 0.5),
                static_cast<int>(desc_.heightTw / tk_.twipsPerPixelY + 0.5), 1440.0 / tk_.twipsPerPixelY});
}
void FakeWindow::Resize(const platform::ClientSize& size) {
    clientSize = size;
    tk_.calls.push_back("resized " + desc_.name + " " + std::to_string(size.widthPx) + "x" +
                        std::to_string(size.heightPx) + " " + Num(size.dpi));
    events_.OnResized(size);
}
void FakeWindow::PointerAt(int xPx, int yPx) { events_.OnPointerMoved(xPx, yPx); }
void FakeWindow::PointerOff() { events_.OnPointerLeft(); }
void FakeWindow::Click(const std::string& element) { events_.OnMouseDown(element, platform::MouseButton::Left); }
void FakeWindow::Hide() {
    visible_ = false;
    tk_.calls.push_back("hide " + desc_.name);
}
void FakeWindow::Move(double leftTw, double topTw) {
    desc_.leftTw = leftTw;
    desc_.topTw = topTw;
    tk_.calls.push_back("move " + desc_.name + " " + Num(leftTw) + " " + Num(topTw));
}
void FakeWindow::MakeTopmost() {
    topmost = true;
    tk_.calls.push_back("topmost " + desc_.name);
}
void FakeWindow::BringToFront() { tk_.calls.push_back("front " + desc_.name); }
void FakeWindow::SetFocus(const std::string& control) {
    focus = control;
    tk_.calls.push_back("focus " + desc_.name + " " + control);
}
void FakeWindow::BeginDrag() {
    tk_.calls.push_back("drag " + desc_.name);
    // As the window system's move loop: it reports, the description stays
    // the core's.
    if (dragTo) MovedByWindowSystem(dragTo->first, dragTo->second);
    if (!holdDrag) events_.OnDragEnded();
}
void FakeWindow::ReleaseDrag() {
    tk_.calls.push_back("release " + desc_.name);
    events_.OnDragEnded();
}
void FakeWindow::MovedByWindowSystem(double leftTw, double topTw) {
    tk_.calls.push_back("moved " + desc_.name + " " + Num(leftTw) + " " + Num(topTw));
    events_.OnMoved(leftTw, topTw);
}
void FakeWindow::Destroy() {
    destroyed = true;
    visible_ = false;
    tk_.calls.push_back("destroy " + desc_.name);
}

FakeTimer::FakeTimer(FakeToolkit& tk, std::function<void()> tick) : onTick(std::move(tick)), tk_(tk) {
    tk_.timers.push_back(this);
}
FakeTimer::~FakeTimer() {
    auto& t = tk_.timers;
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
}
void FakeTimer::SetInterval(std::int32_t ms) {
    interval_ = ms;
    // The wait counts from the present time, so setting the interval again restarts it. At 500, an
    // interval of 1000 makes the timer due at 1500. Advance passes over intervals of zero or less.
    due = tk_.now + ms;
}

std::unique_ptr<platform::Window> FakeToolkit::CreateWindow(platform::WindowDesc& desc,
                                                            platform::WindowEvents& events) {
    return std::make_unique<FakeWindow>(*this, desc, events);
}
std::unique_ptr<platform::Timer> FakeToolkit::CreateTimer(std::function<void()> onTick) {
    return std::make_unique<FakeTimer>(*this, std::move(onTick));
}
std::string FakeToolkit::PopupMenu(const platform::MenuDesc& menu, platform::Window&) {
    calls.push_back("popup " + menu.name);
    shownMenu = menu;
    if (menuChoices.empty()) return "";
    auto c = menuChoices.front();
    menuChoices.pop_front();
    return c;
}
void FakeToolkit::ProcessPendingEvents() { calls.push_back("doevents"); }
void FakeToolkit::ShowError(std::string_view caption, std::string_view text) {
    errors.emplace_back(std::string(caption) + ": " + std::string(text));
}
void FakeToolkit::ReportAtExit(std::string_view caption, std::string_view text, bool sessionEnding) {
    exitReports.push_back((sessionEnding ? "(session) " : "") + std::string(caption) + ": " + std::string(text));
}
void FakeToolkit::Quit(int status) {
    quitStatus = status;
    calls.push_back("quit " + std::to_string(status));
}
void FakeToolkit::Advance(std::int64_t ms) {
    const std::int64_t end = now + ms;
    for (;;) {
        FakeTimer* next = nullptr;
        // The list is scanned afresh each round because a callback may add, remove or reset
        // timers. With intervals of 300 and 500 set at time 0, Advance(1000) fires at 300, 500,
        // 600, 900 and 1000. On equal due times the timer created first goes first.
        for (auto* t : timers)
            if (t->Interval() > 0 && t->due <= end && (!next || t->due < next->due)) next = t;
        if (!next) break;
        now = next->due;
        // The next due time is set before the callback, so a SetInterval made inside it has the
        // last word.
        next->due = now + next->Interval();
        next->onTick();
    }
    now = end;
}
FakeWindow* FakeToolkit::FindWindow(const std::string& name) {
    for (auto* w : windows)
        if (w->Desc().name == name) return w;
    return nullptr;
}

bool FakeShell::ShowTrayIcon(platform::Window&, const std::string& tip) {
    tk_.calls.push_back("tray add");
    if (trayShown) return false;
    trayShown = true;
    tooltip = tip;
    return true;
}
bool FakeShell::SetTrayTooltip(platform::Window&, const std::string& tip) {
    tk_.calls.push_back("tray tip " + tip);
    if (!trayShown) return false;
    tooltip = tip;
    return true;
}
bool FakeShell::HideTrayIcon(platform::Window&) {
    tk_.calls.push_back("tray remove");
    if (!trayShown) return false;
    trayShown = false;
    return true;
}
void FakeShell::BringToFront(platform::Window& window) {
    auto* fw = dynamic_cast<FakeWindow*>(&window);
    tk_.calls.push_back("foreground " + (fw ? fw->Desc().name : std::string("?")));
}
void FakeShell::PressIcon(platform::MouseButton button) {
    if (!trayShown || button != platform::MouseButton::Right || !rightPress_) return;
    // A copy: the handler may hide the icon and set another handler.
    const std::function<void()> handler = rightPress_;
    handler();
}

platform::FileRead FakeFiles::ReadFile(const std::string& path, std::size_t maxBytes) {
    platform::FileRead read;
    if (const auto bad = unreadable.find(path); bad != unreadable.end()) {
        read.outcome = platform::ReadOutcome::Unreadable;
        read.reason = bad->second;
        return read;
    }
    auto it = files.find(path);
    if (it == files.end()) return read;
    read.outcome = it->second.size() > maxBytes ? platform::ReadOutcome::TooLarge : platform::ReadOutcome::Read;
    read.bytes = it->second.substr(0, maxBytes);
    return read;
}
platform::FileWrite FakeFiles::ReplaceFile(const std::string& path, std::string_view content) {
    tk_.calls.push_back("write " + path);
    if (!unreplaceable.empty()) return platform::FileWrite::Failed(unreplaceable);
    if (failWrites) return platform::FileWrite::Failed(writeFailure);
    if (const auto bad = unreadable.find(path); bad != unreadable.end())
        return platform::FileWrite::Failed(bad->second);
    ++writes;
    files[path] = std::string(content);
    return platform::FileWrite::Done();
}
platform::FileWrite FakeFiles::CheckReplaceable(const std::string&) {
    if (!unreplaceable.empty()) return platform::FileWrite::Failed(unreplaceable);
    return platform::FileWrite::Done();
}
void FakeFiles::RemoveStaleTemporaries(const std::string& path) { tk_.calls.push_back("clean " + path); }

bool FakeProcess::AcquireSingleInstance() {
    tk_.calls.push_back("single-instance");
    return !anotherCopyRunning;
}

bool FakeProcess::AskRunningCopyToShow() {
    tk_.calls.push_back("ask running copy to show");
    return !runningCopyHung;
}

}  // namespace hemu::fake
