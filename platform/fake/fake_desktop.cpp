/*
 * Answers desktop questions from preset fields and maps, logging each one as text before looking
 * anything up. Lookups that find no entry fall back to 0, to a monitor built from the work area,
 * or to leaving the caller's record untouched.
 */
#include "platform/fake/fake_desktop.h"

#include <cctype>

namespace hemu::fake {
namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF, and a plain char above 127 can be negative.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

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
    // The bounds start at (0, 0) and reach the work area's right and bottom, so a work area of (0,
    // 20, 1024, 768) yields bounds of (0, 0, 1024, 768).
    return {{0, 0, workArea.right, workArea.bottom}, workArea};
}
platform::PixelPoint FakeDesktop::CursorPos() {
    calls.emplace_back("CursorPos");
    return cursor;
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
platform::WindowHandle FakeDesktop::FindWindow(std::string_view className, std::string_view title) {
    calls.push_back("FindWindow " + std::string(className) + "/" + std::string(title));
    const auto it = topLevel.find({Lower(className), std::string(title)});
    return it == topLevel.end() ? 0 : it->second;
}
void FakeDesktop::GetPlacement(platform::WindowHandle window, platform::WindowPlacementInfo& placement) {
    calls.push_back("GetPlacement " + std::to_string(window) + " length " + std::to_string(placement.length));
    const auto it = placements.find(window);
    if (it == placements.end()) return;
    // The caller's length survives the copy, so the length in the scripted entry never reaches the
    // caller.
    const std::uint32_t length = placement.length;
    placement = it->second;
    placement.length = length;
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
void FakeDesktop::AddTopLevel(std::string_view className, std::string_view title, platform::WindowHandle handle) {
    // Registering the same class and title again replaces the earlier handle.
    topLevel[{Lower(className), std::string(title)}] = handle;
}

}  // namespace hemu::fake
