#pragma once
// The Wayland desktop as the core asks about it, and the toolkit that puts
// the strip and its menu on it while the dialogs stay Qt's. A client sees
// no other client's windows and the pointer only on its own surfaces, so
// the answers come from the outputs, the idle notices and the strip's own
// pointer events; there is no active window to chase unless the
// compositor is asked in a way of its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/linux/qt_toolkit.h"
#include "platform/linux/wayland/wl_session.h"

namespace hemu::kwin {
class ActiveWindowScript;
}

namespace hemu::wl {

class WaylandStrip;

class WaylandDesktop : public platform::Desktop {
public:
    explicit WaylandDesktop(WaylandSession& session);
    ~WaylandDesktop() override;

    // The active window from sway's IPC where $SWAYSOCK names it, else from
    // Hyprland's sockets; `changed` hears when it changes, also when a
    // floating window the strip chases moves (the compositor is asked now
    // and then, as neither tells of such a move). Else from a script loaded
    // into KWin where KWin's scripting is on the session bus. Without any of
    // them there is no window to chase.
    void WatchActiveWindow(std::function<void()> changed);

    bool ScreenSaverRunning() override { return session_.Idle() || (screenSaver_ && screenSaver_()); }
    platform::PixelRect WorkArea() override;
    std::vector<platform::Monitor> Monitors() override;
    platform::Monitor MonitorOf(platform::WindowHandle window) override;
    platform::PixelPoint CursorPos() override;
    platform::WindowHandle ForegroundWindow() override;
    platform::WindowHandle Parent(platform::WindowHandle) override { return 0; }
    platform::ShellPart ShellPartOf(platform::WindowHandle) override { return platform::ShellPart::Other; }
    std::optional<platform::WindowPlacement> PlacementOf(platform::WindowHandle window) override;
    // Sway draws its title bars from its own font; this is its default's.
    // Under KWin the decoration is a plugin's, whatever its size: the same
    // figure keeps the chase's distances those of sway.
    double CaptionHeight() override { return 19; }
    platform::WindowHandle HandleOf(platform::Window& window) override;
    std::string ChaseUnavailable() override;
    std::string Note() override;

    void SetStrip(WaylandStrip* strip) { strip_ = strip; }
    // Where the compositor tells of no idleness: whether a screen saver or
    // the lock is on by other means (the session bus).
    void SetScreenSaverFallback(std::function<bool()> on) { screenSaver_ = std::move(on); }

private:
    struct ActiveWatch;

    // The frame of `window` where it is the active window.
    std::optional<platform::PixelRect> ActiveFrame(platform::WindowHandle window) const;

    WaylandSession& session_;
    WaylandStrip* strip_ = nullptr;
    std::unique_ptr<ActiveWatch> active_;
    std::unique_ptr<kwin::ActiveWindowScript> kwin_;
    std::function<bool()> screenSaver_;
};

class WaylandToolkit : public platform::Toolkit {
public:
    WaylandToolkit(WaylandSession& session, WaylandDesktop& desktop, qt::QtToolkit& qt)
        : session_(session), desktop_(desktop), qt_(qt) {}

    std::unique_ptr<platform::Window> CreateWindow(platform::WindowDesc& desc,
                                                   platform::WindowEvents& events) override;
    std::unique_ptr<platform::Timer> CreateTimer(std::function<void()> onTick) override {
        return qt_.CreateTimer(std::move(onTick));
    }
    std::string PopupMenu(const platform::MenuDesc& menu, platform::Window& owner) override;
    void ProcessPendingEvents() override { qt_.ProcessPendingEvents(); }
    void ShowError(std::string_view caption, std::string_view text) override { qt_.ShowError(caption, text); }
    void ReportAtExit(std::string_view caption, std::string_view text, bool sessionEnding) override {
        qt_.ReportAtExit(caption, text, sessionEnding);
    }
    double TwipsPerPixelX() const override { return qt_.TwipsPerPixelX(); }
    double TwipsPerPixelY() const override { return qt_.TwipsPerPixelY(); }
    void Quit(int status) override { qt_.Quit(status); }
    void SetEndSessionHandler(std::function<void()> handler) override {
        qt_.SetEndSessionHandler(std::move(handler));
    }

private:
    WaylandSession& session_;
    WaylandDesktop& desktop_;
    qt::QtToolkit& qt_;
};

}  // namespace hemu::wl
