#pragma once
// A scripted desktop for tests: the answers are public fields, and every
// question asked is recorded in `calls` as text.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/desktop.h"

namespace hemu::fake {

class FakeDesktop : public platform::Desktop {
public:
    bool ScreenSaverRunning() override;
    platform::PixelRect WorkArea() override;
    std::vector<platform::Monitor> Monitors() override;
    platform::Monitor MonitorOf(platform::WindowHandle window) override;
    platform::PixelPoint CursorPos() override;
    platform::WindowHandle ForegroundWindow() override;
    platform::WindowHandle Parent(platform::WindowHandle window) override;
    platform::WindowHandle FindWindow(std::string_view className, std::string_view title) override;
    void GetPlacement(platform::WindowHandle window, platform::WindowPlacementInfo& placement) override;
    double CaptionHeight() override;
    platform::WindowHandle HandleOf(platform::Window& window) override;

    // Registers a top-level window for FindWindow; the class name is stored
    // in lower case so that lookups ignore letter case.
    void AddTopLevel(std::string_view className, std::string_view title, platform::WindowHandle handle);

    // Script.
    bool screenSaver = false;
    platform::PixelRect workArea{0, 0, 1024, 768};
    // None by default: nothing is moved into view.
    std::vector<platform::Monitor> monitors;
    // A window without an entry is on the one monitor of the work area,
    // whose face starts at (0, 0).
    std::map<platform::WindowHandle, platform::Monitor> windowMonitors;
    platform::PixelPoint cursor{-1000, -1000};
    platform::WindowHandle foreground = 0;
    std::map<platform::WindowHandle, platform::WindowHandle> parents;
    // (lower-case class name, title) -> handle.
    std::map<std::pair<std::string, std::string>, platform::WindowHandle> topLevel;
    // A window without an entry leaves the caller's record untouched.
    std::map<platform::WindowHandle, platform::WindowPlacementInfo> placements;
    double captionHeight = 19;
    std::map<const platform::Window*, platform::WindowHandle> handles;

    // Record.
    std::vector<std::string> calls;
};

}  // namespace hemu::fake
