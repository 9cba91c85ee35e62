#include "platform/linux/wayland/wl_desktop.h"

#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <limits>
#include <optional>

#include "platform/linux/active_window_source.h"
#include "platform/linux/kwin_script.h"
#include "platform/linux/wayland/wl_menu.h"
#include "platform/linux/wayland/wl_strip.h"

namespace hemu::wl {
namespace {

// Far from every output: the pointer is not on or next to the strip.
constexpr platform::PixelPoint kNowhere{-1000000, -1000000};
// Sway's container ids count up from 1; the strip is no container of it.
constexpr platform::WindowHandle kStripHandle = std::numeric_limits<platform::WindowHandle>::max();
// Sway tells of no move of a floating window: while one is chased, the tree
// is asked for this often. A chase is over once the placement tick has not
// asked for the active window for kChaseOver.
constexpr int kFloatingRefreshMs = 1000;
constexpr std::chrono::seconds kChaseOver{2};

platform::PixelRect ToPixelRect(const LogicalRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

struct WaylandDesktop::ActiveWatch {
    std::unique_ptr<compositor::ActiveWindowSource> watch;
    std::unique_ptr<QSocketNotifier> notifier;
    // The placement tick's last question.
    std::chrono::steady_clock::time_point asked{};
    QTimer refresh;
};

WaylandDesktop::WaylandDesktop(WaylandSession& session) : session_(session) {}
WaylandDesktop::~WaylandDesktop() = default;

void WaylandDesktop::WatchActiveWindow(std::function<void()> changed) {
    std::unique_ptr<compositor::ActiveWindowSource> watch = compositor::ConnectActiveWindowSource();
    if (!watch) {
        kwin_ = kwin::ActiveWindowScript::Start(std::move(changed));
        return;
    }
    active_ = std::make_unique<ActiveWatch>(std::move(watch));
    QObject::connect(&active_->refresh, &QTimer::timeout, &active_->refresh, [this] {
        const bool chasing = std::chrono::steady_clock::now() - active_->asked < kChaseOver;
        if (chasing && !active_->watch->Lost() && active_->watch->NeedsRefresh())
            active_->watch->Refresh();
        else
            active_->refresh.stop();
    });
    active_->notifier = std::make_unique<QSocketNotifier>(active_->watch->Fd(), QSocketNotifier::Read);
    QObject::connect(active_->notifier.get(), &QSocketNotifier::activated, active_->notifier.get(),
                     [this, changed = std::move(changed)] {
                         const bool moved = active_->watch->OnReadable();
                         if (active_->watch->Lost()) active_->notifier->setEnabled(false);
                         if (moved || active_->watch->Lost()) changed();
                     });
}

platform::WindowHandle WaylandDesktop::ForegroundWindow() {
    if (kwin_) return kwin_->State().Active();
    if (!active_ || active_->watch->Lost() || !active_->watch->Active()) return 0;
    active_->asked = std::chrono::steady_clock::now();
    if (active_->watch->NeedsRefresh() && !active_->refresh.isActive())
        active_->refresh.start(kFloatingRefreshMs);
    return active_->watch->Active()->id;
}

std::optional<platform::WindowPlacement> WaylandDesktop::PlacementOf(platform::WindowHandle window) {
    if (kwin_) return kwin_->State().PlacementOf(window, WorkArea());
    if (!active_ || active_->watch->Lost() || !active_->watch->Active()) return std::nullopt;
    const compositor::ActiveWindow& a = *active_->watch->Active();
    if (a.id != window) return std::nullopt;
    // A tile is filled as a maximised window fills the work area; a window
    // on the whole screen is treated the same, and said to be full screen.
    const bool fullScreen = a.mode == compositor::WindowMode::Fullscreen;
    if (a.mode != compositor::WindowMode::Floating)
        return platform::WindowPlacement{platform::WindowState::Maximised, a.frame, fullScreen};
    const platform::PixelRect wa = WorkArea();
    return platform::WindowPlacement{
        platform::WindowState::Normal,
        {a.frame.left - wa.left, a.frame.top - wa.top, a.frame.right - wa.left, a.frame.bottom - wa.top},
        false};
}

// With an exclusive zone of 0 the compositor keeps the strip clear of its
// panels by itself, so each output is all work area to the core.
std::vector<platform::Monitor> WaylandDesktop::Monitors() {
    std::vector<platform::Monitor> monitors;
    for (const OutputArea& o : session_.Outputs())
        monitors.push_back({ToPixelRect(o.bounds), ToPixelRect(o.bounds)});
    return monitors;
}

platform::PixelRect WaylandDesktop::WorkArea() {
    const std::vector<OutputArea> outputs = session_.Outputs();
    return outputs.empty() ? platform::PixelRect{} : ToPixelRect(outputs.front().bounds);
}

platform::Monitor WaylandDesktop::MonitorOf(platform::WindowHandle window) {
    const std::vector<OutputArea> outputs = session_.Outputs();
    if (outputs.empty()) return {};
    std::size_t index = 0;
    if (window == kStripHandle && strip_) {
        if (const auto place = PlaceOnOutputs(outputs, strip_->Place(), 0)) index = place->output;
    } else if (const auto f = ActiveFrame(window)) {
        const LogicalRect box{f->left, f->top, f->right - f->left, f->bottom - f->top};
        if (const auto place = PlaceOnOutputs(outputs, box, 0)) index = place->output;
    }
    const platform::PixelRect r = ToPixelRect(outputs[index].bounds);
    return {r, r};
}

platform::PixelPoint WaylandDesktop::CursorPos() {
    if (!strip_) return kNowhere;
    const auto p = strip_->Pointer();
    if (!p) return kNowhere;
    const LogicalRect place = strip_->Place();
    return {place.x + p->x, place.y + p->y};
}

platform::WindowHandle WaylandDesktop::HandleOf(platform::Window& window) {
    return strip_ && &window == static_cast<platform::Window*>(strip_) ? kStripHandle : 0;
}

std::optional<platform::PixelRect> WaylandDesktop::ActiveFrame(platform::WindowHandle window) const {
    if (kwin_) return kwin_->State().FrameOf(window);
    if (active_ && active_->watch->Active() && active_->watch->Active()->id == window)
        return active_->watch->Active()->frame;
    return std::nullopt;
}

std::string WaylandDesktop::ChaseUnavailable() {
    if (kwin_) return kwin_->State().Problem();
    if (active_ && !active_->watch->Lost()) return {};
    return "This Wayland desktop does not tell other programs where the active window is.";
}

std::string WaylandDesktop::Note() {
    std::string note = "Desktop: Wayland (layer shell)";
    if (!ChaseUnavailable().empty()) note += "; no chase here";
    // A script that failed says why: KWin could chase on another start.
    if (kwin_ && !kwin_->State().Problem().empty()) note += ": " + kwin_->State().Problem();
    return note;
}

std::unique_ptr<platform::Window> WaylandToolkit::CreateWindow(platform::WindowDesc& desc,
                                                               platform::WindowEvents& events) {
    // Dialogs and normal windows are Qt's, on its own connection; only the
    // strip is a layer surface.
    if (desc.dialog || desc.normalWindow) return qt_.CreateWindow(desc, events);
    auto strip = std::make_unique<WaylandStrip>(session_, qt_, desc, events);
    desktop_.SetStrip(strip.get());
    strip->onGone = [&desktop = desktop_] { desktop.SetStrip(nullptr); };
    strip->Move(desc.leftTw, desc.topTw);
    return strip;
}

std::string WaylandToolkit::PopupMenu(const platform::MenuDesc& menu, platform::Window& owner) {
    auto* strip = dynamic_cast<WaylandStrip*>(&owner);
    if (strip && strip->AnsweringPress()) return RunStripMenu(session_, *strip, menu);
    return qt_.PopupMenu(menu, owner);
}

}  // namespace hemu::wl
