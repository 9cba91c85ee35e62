#include "platform/linux/wayland/wl_desktop.h"

#include <charconv>
#include <cstring>

#include "platform/linux/wayland/wl_menu.h"
#include "platform/linux/wayland/wl_strip.h"

namespace hemu::wl {
namespace {

// Far from every output: the pointer is not on or next to the strip.
constexpr platform::PixelPoint kNowhere{-1000000, -1000000};
constexpr platform::WindowHandle kStripHandle = 1;

platform::PixelRect ToPixelRect(const LogicalRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

std::int32_t IdleSecondsFrom(const char* environment) {
    if (!environment || !*environment) return kDefaultIdleSeconds;
    std::int32_t seconds = 0;
    const char* end = environment + std::strlen(environment);
    const auto [at, failed] = std::from_chars(environment, end, seconds);
    if (failed != std::errc() || at != end || seconds <= 0) return kDefaultIdleSeconds;
    return seconds;
}

// With an exclusive zone of 0 the compositor keeps the strip clear of its
// panels by itself, so each output is all work area to the core.
std::vector<platform::Monitor> WaylandDesktop::Monitors() {
    std::vector<platform::Monitor> monitors;
    for (const OutputArea& o : session_.Outputs()) monitors.push_back({ToPixelRect(o.bounds), ToPixelRect(o.bounds)});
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
    if (window == kStripHandle && strip_)
        if (const auto place = PlaceOnOutputs(outputs, strip_->Place(), 0)) index = place->output;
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

std::string WaylandDesktop::ChaseUnavailable() {
    return "This Wayland desktop does not tell other programs where the active window is.";
}

std::string WaylandDesktop::Note() {
    std::string note = "Desktop: Wayland (layer shell)";
    if (!ChaseUnavailable().empty()) note += "; no chase here";
    return note;
}

std::unique_ptr<platform::Window> WaylandToolkit::CreateWindow(platform::WindowDesc& desc,
                                                               platform::WindowEvents& events) {
    // Dialogs are Qt's, on its own connection.
    if (desc.dialog) return qt_.CreateWindow(desc, events);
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
