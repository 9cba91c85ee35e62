#pragma once
// The window toolkit on Qt 6 Widgets: the object the core asks for windows,
// timers, menus and the screen's scale. The code lives by role: the windows
// in qt_window, qt_strip and qt_dialog_widget, the timers and their
// settling in qt_timers, the end of the session in qt_session.
#include <QIcon>
#include <QString>
#include <initializer_list>
#include <QObject>
#include <QSocketNotifier>
#include <QtGui/qwindowdefs.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/pixels.h"
#include "platform/linux/qt_timers.h"
#include "platform/linux/unique_fd.h"
#include "platform/toolkit.h"

namespace hemu::qt {

class QtToolkit : public platform::Toolkit {
public:
    std::unique_ptr<platform::Window> CreateWindow(platform::WindowDesc& desc,
                                                   platform::WindowEvents& events) override;
    std::unique_ptr<platform::Timer> CreateTimer(std::function<void()> onTick) override;
    std::string PopupMenu(const platform::MenuDesc& menu, platform::Window& owner) override;
    void ProcessPendingEvents() override;
    void ShowError(std::string_view caption, std::string_view text) override;
    void ReportAtExit(std::string_view caption, std::string_view text, bool sessionEnding) override;
    double TwipsPerPixelX() const override;
    double TwipsPerPixelY() const override;
    void Quit(int status) override;
    void SetEndSessionHandler(std::function<void()> handler) override;

    // Turns SIGTERM, SIGINT and SIGHUP, and the session manager's request
    // to save at the end of the session, into one call of the end-session
    // handler on the UI thread. Call once, after the application object
    // exists.
    void CatchEndOfSession();

    PixelScale Scale() const { return {TwipsPerPixelX(), TwipsPerPixelY()}; }

    // A file each dialog appends its controls' places to when it is shown,
    // for tools that drive the dialogs; "" for none.
    void ReportControlPlacesTo(std::string file) { controlPlacesFile_ = std::move(file); }
    const std::string& ControlPlacesFile() const { return controlPlacesFile_; }

    // Lets a settled timer stop ticking while `quiet` holds. It ticks again
    // after WakeTimers(), or after an event on one of the program's windows
    // that could change what its tick looks at (a move, a map, the pointer,
    // a key, activation). The caller calls WakeTimers() whenever something
    // outside the program that `quiet` vouches for may have changed.
    // `ticking` hears whether a timer that settles is ticking (true) or
    // held or stopped (false).
    void HoldSettledTimers(std::function<bool()> quiet, std::function<void(bool)> ticking = {});
    void WakeTimers();
    // As WakeTimers(), with each held timer's first tick at once rather than
    // a whole interval from now: for a caller that has already waited for
    // the news to be complete.
    void TickSettledTimersNow();

    // Moves of the program's shown windows (in the server's pixels) go to
    // `move` first, which answers false to leave one to the window itself.
    void MoveShownWindowsWith(std::function<bool(WId, int, int)> move) { moveShown_ = std::move(move); }
    bool MoveShownWindow(WId id, int x, int y) const { return moveShown_ && moveShown_(id, x, y); }

private:
    void EndSession();

    std::shared_ptr<SettledTimers> settled_ = std::make_shared<SettledTimers>();
    std::unique_ptr<QObject> wakeFilter_;
    std::function<void()> endSession_;
    std::function<bool(WId, int, int)> moveShown_;
    std::string controlPlacesFile_;
    posix::UniqueFd signalRead_;
    std::unique_ptr<QSocketNotifier> signalNotifier_;
    int processing_ = 0;
    bool quitting_ = false;
    bool ended_ = false;
};

// An icon from PNG resources, read by Qt's own PNG reader: left to find a
// reader itself, Qt loads every image format plugin there is to ask whether
// it reads the file, at start-up for the icons of hidden windows too.
QIcon PngIcon(std::initializer_list<QString> paths);
// The program's icon (32 and 16 pixels).
QIcon ProgramIcon();

}  // namespace hemu::qt
