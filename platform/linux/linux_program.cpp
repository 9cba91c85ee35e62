#include "platform/linux/linux_program.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/application.h"
#include "common/program_name.h"
#include "platform/linux/dbus_screen_saver.h"
#include "platform/linux/linux_machine.h"
#include "platform/linux/lost_display.h"
#include "platform/linux/posix_process.h"
#include "platform/linux/qt_strip.h"
#include "platform/linux/qt_accessible.h"
#include "platform/linux/qt_dialogs.h"
#include "platform/linux/qt_shell.h"
#include "platform/linux/qt_toolkit.h"
#include "platform/linux/qt_x11_notices.h"
#include "platform/linux/qt_window.h"
#include "platform/linux/session_idle.h"
#include "platform/linux/x11_state.h"
#include "platform/linux/xdg_autostart.h"
#ifdef HEMU_WAYLAND
#include "platform/linux/wayland/wl_desktop.h"
#include "platform/linux/wayland/wl_session.h"
#else
namespace hemu::wl {
// Built without the Wayland desktop: never made, there to be held.
class WaylandSession {
public:
    bool Connected() const { return false; }
    bool OffersLayerShell() const { return false; }
};
}  // namespace hemu::wl
#endif

namespace hemu::qt {
namespace {

// Every event handler of the program runs below notify(), so this is where
// an error that leaves one is shown; the program then ends.
class HemuApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Fail(QString::fromUtf8(e.what()));
        } catch (...) {
            Fail(QStringLiteral("Unknown error"));
        }
        return false;
    }

private:
    void Fail(const QString& description) {
        // Timers keep ticking while the message box is open; one box is enough.
        if (failing_) return;
        failing_ = true;
        QMessageBox::critical(nullptr, applicationName(), description);
        QCoreApplication::exit(1);
    }

    bool failing_ = false;
};

// The user's decimal mark for the shown numbers. The core writes one byte, so
// a mark outside ASCII (the Arabic one, say) gives way to the point.
char UserDecimalMark() {
    const QString mark = QLocale().decimalPoint();
    if (mark.size() != 1 || mark.at(0).unicode() >= 0x80 || mark.at(0).unicode() < 0x20) return '.';
    return static_cast<char>(mark.at(0).unicode());
}

// Only the X11 platform needs a display of its own.
bool NeedsDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return !platform || std::string_view(platform) == "xcb";
}

// A file named on the command line, made whole from the folder it was
// typed in: the program's own folder may differ later, and the about box
// shows where the settings are.
std::string WholePath(const std::string& typed) {
    if (typed.empty()) return typed;
    std::error_code failed;
    const std::filesystem::path whole = std::filesystem::absolute(typed, failed);
    return failed ? typed : whole.lexically_normal().string();
}

platform::WindowHandle HandleOfQtWindow(platform::Window& window) {
    const auto* qtWindow = dynamic_cast<QtWindow*>(&window);
    return qtWindow ? static_cast<platform::WindowHandle>(qtWindow->NativeId()) : 0;
}

std::optional<platform::PixelPoint> DescribedPlaceOf(platform::WindowHandle handle) {
    const QtStrip* strip = QtStrip::Find(static_cast<WId>(handle));
    if (!strip) return std::nullopt;
    const QPoint place = strip->DescribedPlace();
    return platform::PixelPoint{place.x(), place.y()};
}

// Qt keeps each screen's top-left in device pixels and divides within the
// screen by its device pixel ratio. Asked only once the strip runs, when Qt
// knows its screens.
std::vector<ScaledScreen> QtScreens() {
    std::vector<ScaledScreen> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const double f = screen->devicePixelRatio();
        screens.push_back({{g.x(), g.y(), g.x() + static_cast<std::int32_t>(std::lround(g.width() * f)),
                            g.y() + static_cast<std::int32_t>(std::lround(g.height() * f))},
                           f});
    }
    return screens;
}

// A window manager answers one action (an activation, a move) with several
// notices that reach the socket a fraction of a millisecond apart, the ones
// the placement timer needs (the active window) last. After a look that
// found a notice of another window or of the root, the socket is left alone
// this long; then the rest of the burst is read, and the settled placement
// timer ticks at once if any of it was news, all in one wake-up.
constexpr int kBurstHoldMs = 15;

// The desktop's answers stay current from its own connection's events.
class DesktopWatch {
public:
    DesktopWatch(X11Desktop& desktop, QtToolkit& toolkit)
        : desktop_(desktop), events_(desktop.ConnectionFd(), QSocketNotifier::Read) {
        hold_.setSingleShot(true);
        hold_.setTimerType(Qt::CoarseTimer);
        QObject::connect(&hold_, &QTimer::timeout, &events_, [this, &toolkit] {
            holding_ = false;
            news_ = desktop_.ProcessEvents() || news_;
            Arm();
            if (std::exchange(news_, false)) toolkit.TickSettledTimersNow();
        });
        QObject::connect(&events_, &QSocketNotifier::activated, &events_, [this, &toolkit] {
            const bool news = desktop_.ProcessEvents();
            if (!ticking_ && desktop_.OthersStirred()) {
                news_ = news_ || news;
                holding_ = true;
                Arm();
                hold_.start(kBurstHoldMs);
            } else if (news) {
                toolkit.WakeTimers();
            }
        });
        Arm();
        // With every change of the desktop announced on that socket, a
        // placement tick that changed nothing can wait for the next one.
        // While the ticks run they read the socket themselves, so that a
        // burst of events costs no wake-up of its own between them.
        toolkit.HoldSettledTimers([&desktop] { return desktop.Quiet(); },
                                  [this](bool ticking) {
                                      ticking_ = ticking;
                                      Arm();
                                  });
    }
    DesktopWatch(const DesktopWatch&) = delete;
    DesktopWatch& operator=(const DesktopWatch&) = delete;

private:
    // Watched by the event loop only while neither the ticks nor a hold
    // leave it to be read later; the desktop then looks itself when asked.
    void Arm() {
        const bool watched = !ticking_ && !holding_;
        events_.setEnabled(watched);
        desktop_.SetEventLoopWatches(watched);
    }

    X11Desktop& desktop_;
    QSocketNotifier events_;
    QTimer hold_;
    bool ticking_ = false;
    bool holding_ = false;
    // News read while holding, for the tick at the hold's end.
    bool news_ = false;
};

std::unique_ptr<DesktopWatch> WatchDesktop(X11Desktop& desktop, QtToolkit& toolkit) {
    if (desktop.ConnectionFd() < 0) return nullptr;
    return std::make_unique<DesktopWatch>(desktop, toolkit);
}


// Start-up is the strip's Load event, so it runs as the first event: an
// error in it reaches the same message box as any other. `started` runs
// once the strip is up.
void StartOnFirstEvent(QApplication& app, Application& hemuApp, posix::PosixProcess& process,
                       std::unique_ptr<QSocketNotifier>& showRequests, QtToolkit& toolkit,
                       std::function<void()> started) {
    QTimer::singleShot(0, &app, [&hemuApp, &process, &showRequests, &toolkit, started = std::move(started)] {
        // Another copy runs: leave at once, having shown and written nothing.
        if (!hemuApp.Start()) {
            QCoreApplication::exit(0);
            return;
        }
        // A later copy's request to show the strip comes over the lock's socket.
        if (process.ShowRequestFd() >= 0) {
            showRequests = std::make_unique<QSocketNotifier>(process.ShowRequestFd(), QSocketNotifier::Read);
            QObject::connect(showRequests.get(), &QSocketNotifier::activated, showRequests.get(),
                             [&process, &toolkit] {
                                 process.TakeShowRequests();
                                 toolkit.WakeTimers();
                             });
        }
        if (hemuApp.Running() && started) started();
    });
}

void SetUpApplication() {
    HemuApplication::setApplicationName(
        QString::fromUtf8(kProgramName.data(), static_cast<qsizetype>(kProgramName.size())));
    HemuApplication::setWindowIcon(ProgramIcon());
    // The program ends when the strip says so, not when its last window
    // happens to close (the strip is hidden at times while a dialog is open).
    HemuApplication::setQuitOnLastWindowClosed(false);
}

posix::XdgAutostart MakeAutostart(posix::LinuxMachine& machine) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    return posix::XdgAutostart(machine.files, posix::AutostartFolder(configHome ? configHome : "", home ? home : ""),
                               posix::RunningExecutable());
}

}  // namespace

LinuxProgram::LinuxProgram(std::string settingsFile, DesktopChoice desktop)
    : settingsFile_(WholePath(settingsFile)), choice_(desktop) {
#ifdef HEMU_WAYLAND
    const bool waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (desktop == DesktopChoice::Wayland || (desktop == DesktopChoice::Auto && waylandSession)) {
        wayland_ = std::make_unique<wl::WaylandSession>();
        // Auto falls back to X11 (XWayland) where the compositor has no
        // layer shell: GNOME, weston.
        if (desktop == DesktopChoice::Auto && !wayland_->OffersLayerShell()) wayland_.reset();
    }
#endif
    if (!wayland_) desktop_ = std::make_unique<X11Desktop>(HandleOfQtWindow, QtScreens, DescribedPlaceOf);
}

LinuxProgram::~LinuxProgram() = default;

bool LinuxProgram::DisplayOpens() const {
    if (wayland_) return wayland_->OffersLayerShell();
    if (choice_ == DesktopChoice::Wayland) return false;
    return !NeedsDisplay() || desktop_->Connected();
}

std::string LinuxProgram::Problem() const {
    if (choice_ == DesktopChoice::Wayland) {
        if (!wayland_) return "this program was built without the Wayland desktop";
        if (!wayland_->Connected()) {
            const char* name = std::getenv("WAYLAND_DISPLAY");
            return std::string("cannot connect to the Wayland session \"") + (name ? name : "") + "\"";
        }
        return "the Wayland session offers no layer shell for the strip";
    }
    const char* name = std::getenv("DISPLAY");
    return std::string("cannot open display \"") + (name ? name : "") + "\"";
}

int LinuxProgram::Run(int& argc, char** argv) {
    if (wayland_) return RunOnWayland(argc, argv);
    return RunOnX11(argc, argv);
}

int LinuxProgram::RunOnX11(int& argc, char** argv) {
    X11Desktop& desktop = *desktop_;
    // The strip places itself in screen coordinates, which Wayland does not
    // allow a client to do; under Wayland it runs through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    // A repaint of the strip is a few kilobytes, cheaper sent in the request
    // itself than through shared memory, whose completion Qt waits for: that
    // cost two wake-ups of the program and a round trip every second.
    const bool shmChosen = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (!shmChosen) qputenv("QT_XCB_NO_MITSHM", "1");
    HemuApplication app(argc, argv);
    // Read by the connection just made; programs started from here choose
    // for themselves.
    if (!shmChosen) qunsetenv("QT_XCB_NO_MITSHM");
    SetUpApplication();
    InstallAccessibility();

    posix::LinuxMachine machine(UserDecimalMark());
    posix::PosixProcess process(machine.files);
    QtToolkit toolkit;
    if (const char* places = std::getenv("HEMU_CONTROL_PLACES")) toolkit.ReportControlPlacesTo(places);
    // SIGTERM and the like save and end the program as the session's end
    // does, from the event loop once the core has set its handler.
    toolkit.CatchEndOfSession();
    QtShell shell;
    QtDialogs dialogs;
    const std::unique_ptr<DesktopWatch> desktopEvents = WatchDesktop(desktop, toolkit);
    // XWayland has no MIT-SCREEN-SAVER: there the session bus tells of the
    // screen saver and the lock. Its signals wake the placement timer as the
    // X server's events do.
    std::unique_ptr<DbusScreenSaverWatch> busScreenSaver;
    if (desktop.Connected() && !desktop.HasScreenSaverExtension()) {
        busScreenSaver = std::make_unique<DbusScreenSaverWatch>([&toolkit](bool) { toolkit.WakeTimers(); });
        desktop.SetScreenSaverFallback([watch = busScreenSaver.get()] { return watch->On(); });
    }
    // The desktop outlives the watch.
    struct ForgetFallback {
        X11Desktop& desktop;
        ~ForgetFallback() { desktop.SetScreenSaverFallback({}); }
    } forgetFallback{desktop};
    posix::XdgAutostart autostart = MakeAutostart(machine);
    Application hemuApp({toolkit, shell, machine.files, process, machine.readings, machine.cpu, machine.interfaces,
                         desktop, dialogs, autostart},
                        settingsFile_);
    // A display that goes away ends the process from inside Qt or Xlib,
    // past every event of ours: the settings are saved on the way out.
    LostDisplaySave lostDisplay([&hemuApp] { hemuApp.SaveBeforeLosingTheDisplay(); });
    std::unique_ptr<QSocketNotifier> showRequests;
    // Qt's connection hears every move and map of our windows; the desktop
    // takes them from there rather than being told twice. Set up before any
    // window is named to the desktop as ours.
    std::unique_ptr<ToolkitWindowNotices> ownNotices;
    if (desktop.Connected()) {
        desktop.HearOwnWindowsThroughToolkit();
        ownNotices = std::make_unique<ToolkitWindowNotices>([&desktop, &toolkit](const auto& notice) {
            if (desktop.OnOwnWindowNotice(notice)) toolkit.WakeTimers();
        });
        // The strip's moves go out with the hover zone's sentinels.
        toolkit.MoveShownWindowsWith([&desktop](WId id, int x, int y) {
            return desktop.MoveOwnWindow(static_cast<platform::WindowHandle>(id), {x, y});
        });
    }

    StartOnFirstEvent(app, hemuApp, process, showRequests, toolkit, [&desktop, &hemuApp] {
        // The desktop looks at the pointer only on and next to windows it
        // knows as ours. Only the chase step names the strip to it, and it
        // does not run with chase mode off or without an active window.
        if (desktop.HandleOf(hemuApp.Strip().Window()) > 0) {
            // In this order, so that no change in between goes unheard.
            desktop.PassRootNewsToToolkit();
            LeaveRootPropertiesToDesktop();
        }
    });
    return HemuApplication::exec();
}

int LinuxProgram::RunOnWayland(int& argc, char** argv) {
#ifdef HEMU_WAYLAND
    wl::WaylandSession& session = *wayland_;
    // The dialogs are ordinary windows, placed by the compositor: Qt's own
    // Wayland connection serves them beside the strip's, or XWayland where
    // Qt's Wayland platform is not installed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    HemuApplication app(argc, argv);
    SetUpApplication();

    posix::LinuxMachine machine(UserDecimalMark());
    posix::PosixProcess process(machine.files);
    QtToolkit qtToolkit;
    if (const char* places = std::getenv("HEMU_CONTROL_PLACES")) qtToolkit.ReportControlPlacesTo(places);
    qtToolkit.CatchEndOfSession();
    wl::WaylandDesktop desktop(session);
    wl::WaylandToolkit toolkit(session, desktop, qtToolkit);
    QtShell shell;
    QtDialogs dialogs;
    posix::XdgAutostart autostart = MakeAutostart(machine);
    Application hemuApp({toolkit, shell, machine.files, process, machine.readings, machine.cpu, machine.interfaces,
                         desktop, dialogs, autostart},
                        settingsFile_);
    session.WatchIdle(posix::ChooseIdleSeconds(std::getenv("HEMU_IDLE_SECONDS"),
                                               posix::SessionBlankSeconds(posix::SessionEnvironmentNow())));
    // A compositor with neither idle protocol may still have a screen saver
    // or a lock that says so on the session bus.
    std::unique_ptr<DbusScreenSaverWatch> busScreenSaver;
    if (session.Idleness() == wl::IdleSource::None) {
        busScreenSaver = std::make_unique<DbusScreenSaverWatch>([&qtToolkit](bool) { qtToolkit.WakeTimers(); });
        desktop.SetScreenSaverFallback([watch = busScreenSaver.get()] { return watch->On(); });
    }
    struct ForgetFallback {
        wl::WaylandDesktop& desktop;
        ~ForgetFallback() { desktop.SetScreenSaverFallback({}); }
    } forgetFallback{desktop};
    // Every change the placement tick looks at (the pointer on the strip,
    // idleness, the outputs) comes in on the strip's connection, and the
    // active window on sway's socket or from KWin's script, so a tick that
    // changed nothing waits for the next batch of their events.
    session.AttachToEventLoop([&qtToolkit] { qtToolkit.WakeTimers(); },
                              [&hemuApp] { hemuApp.SaveBeforeLosingTheDisplay(); });
    desktop.WatchActiveWindow([&qtToolkit] { qtToolkit.WakeTimers(); });
    qtToolkit.HoldSettledTimers([] { return true; });
    std::unique_ptr<QSocketNotifier> showRequests;
    StartOnFirstEvent(app, hemuApp, process, showRequests, qtToolkit, {});
    return HemuApplication::exec();
#else
    (void)argc;
    (void)argv;
    return 1;
#endif
}

}  // namespace hemu::qt
