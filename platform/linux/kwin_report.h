#pragma once
// The active window as KWin's scripting tells of it: the script that runs
// inside KWin (kwin_active_window.js) sends one line of text each time the
// active window, its frame or its state changes, and this keeps what the
// lines say as the placement tick asks about it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop.h"

namespace hemu::kwin {

// One report: a window, or none active.
struct ReportedWindow {
    // KWin's own id of the window (a UUID); the same for as long as it lives.
    std::string id;
    // Its process, 0 when KWin does not know it.
    std::int32_t pid = 0;
    // Screen pixels: the window with its decoration, if any.
    platform::PixelRect frame;
    bool maximised = false;
    bool fullScreen = false;
};

struct Report {
    // Empty: no window is active.
    std::optional<ReportedWindow> window;
};

// "window ID PID X Y WIDTH HEIGHT MAXIMISED FULLSCREEN" or "none"; empty
// for any other text (a script of another version, a stray caller).
std::optional<Report> ParseReport(std::string_view line);

// The script's text with the names it calls back filled in.
std::string ScriptFor(std::string_view text, std::string_view service, std::string_view path,
                      std::string_view interface);

class ActiveWindowState {
public:
    // `ownPid` is this program's: its own windows (the dialogs) are never
    // the window to chase, as the strip itself is none of KWin's windows.
    explicit ActiveWindowState(std::int32_t ownPid) : ownPid_(ownPid) {}

    // Takes one line from the script. True when what the placement tick
    // sees has changed; a line that is no report changes nothing.
    bool Take(std::string_view line);
    // The script cannot tell any more (it failed, KWin went away): the
    // strip stays where it is, and `reason` says why.
    void Fail(std::string reason);

    // The active window's handle, 0 for none (or one of this program's).
    platform::WindowHandle Active() const;
    // Where `window` stands, in workspace pixels for a normal window; empty
    // for any window but the active one.
    std::optional<platform::WindowPlacement> PlacementOf(platform::WindowHandle window,
                                                         const platform::PixelRect& workArea) const;
    std::optional<platform::PixelRect> FrameOf(platform::WindowHandle window) const;
    bool Heard() const { return heard_; }
    // Empty while the script tells; else why it does not.
    const std::string& Problem() const { return problem_; }

private:
    std::int32_t ownPid_;
    std::optional<ReportedWindow> window_;
    // A new handle for each window that becomes active: the core tells
    // windows apart by handle, and KWin's ids are text.
    platform::WindowHandle handle_ = 0;
    bool heard_ = false;
    std::string problem_;
};

}  // namespace hemu::kwin
