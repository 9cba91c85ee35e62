#include "platform/fake/fake_desktop.h"

namespace hemu::fake {

bool FakeDesktop::ScreenSaverRunning() {
    calls.emplace_back("ScreenSaverRunning");
    return screenSaver;
}
platform::PixelRect FakeDesktop::WorkArea() {
    calls.emplace_back("WorkArea");
    return workArea;
}
std::vector<platform::Monitor> FakeDesktop::Monitors() {
    calls.emplace_back("Monitors");
    return monitors;
}
platform::Monitor FakeDesktop::MonitorOf(platform::WindowHandle window) {
    calls.push_back("MonitorOf " + std::to_string(window));
    const auto it = windowMonitors.find(window);
    if (it != windowMonitors.end()) return it->second;
    return {{0, 0, workArea.right, workArea.bottom}, workArea};
}
platform::PixelPoint FakeDesktop::CursorPos() {
    calls.emplace_back("CursorPos");
    return cursor;
}
platform::WindowHandle FakeDesktop::LastOtherForeground() {
    calls.emplace_back("LastOtherForeground");
    return foreground;
}

void FakeDesktop::Activate(platform::WindowHandle window) {
    calls.push_back("Activate " + std::to_string(window));
    foreground = window;
}

platform::WindowHandle FakeDesktop::ForegroundWindow() {
    calls.emplace_back("ForegroundWindow");
    return foreground;
}
platform::WindowHandle FakeDesktop::Parent(platform::WindowHandle window) {
    calls.push_back("Parent " + std::to_string(window));
    const auto it = parents.find(window);
    return it == parents.end() ? 0 : it->second;
}
platform::ShellPart FakeDesktop::ShellPartOf(platform::WindowHandle window) {
    calls.push_back("ShellPartOf " + std::to_string(window));
    const auto it = shellParts.find(window);
    return it == shellParts.end() ? platform::ShellPart::Other : it->second;
}
std::optional<platform::WindowPlacement> FakeDesktop::PlacementOf(platform::WindowHandle window) {
    calls.push_back("PlacementOf " + std::to_string(window));
    const auto it = placements.find(window);
    if (it == placements.end()) return std::nullopt;
    return it->second;
}
double FakeDesktop::CaptionHeight() {
    calls.emplace_back("CaptionHeight");
    return captionHeight;
}
platform::WindowHandle FakeDesktop::HandleOf(platform::Window& window) {
    calls.emplace_back("HandleOf");
    const auto it = handles.find(&window);
    return it == handles.end() ? 0 : it->second;
}
}  // namespace hemu::fake
