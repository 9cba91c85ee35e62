#pragma once
// A scripted desktop for tests: the answers are public fields, and every
// question asked is recorded in `calls` as text.
#include <cstdint>
#include <map>
#include <string>
#include <optional>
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
    // Records "LastOtherForeground" and answers `foreground`.
    platform::WindowHandle LastOtherForeground() override;
    // Records "Activate <handle>" and makes it the foreground window.
    void Activate(platform::WindowHandle window) override;
    platform::WindowHandle Parent(platform::WindowHandle window) override;
    platform::ShellPart ShellPartOf(platform::WindowHandle window) override;
    std::optional<platform::WindowPlacement> PlacementOf(platform::WindowHandle window) override;
    double CaptionHeight() override;
    platform::WindowHandle HandleOf(platform::Window& window) override;
    // Not recorded: asked when a menu or the about box is made, not by the
    // placement tick the record is for.
    std::string ChaseUnavailable() override { return chaseUnavailable; }
    std::string Note() override { return note; }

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
    // A window without an entry is no part of the shell.
    std::map<platform::WindowHandle, platform::ShellPart> shellParts;
    // A window without an entry has no placement the system can tell.
    std::map<platform::WindowHandle, platform::WindowPlacement> placements;
    double captionHeight = 19;
    std::map<const platform::Window*, platform::WindowHandle> handles;
    std::string chaseUnavailable;
    std::string note;

    // Record.
    std::vector<std::string> calls;
};

}  // namespace hemu::fake
