// How the program hears that it must end: a termination signal, through a
// pipe into the event loop since a signal handler may do almost nothing,
// or the session manager's request to save. Both end as one call of the
// core's end-session handler, once no nested event loop is running.
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QObject>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "platform/linux/qt_toolkit.h"

namespace hemu::qt {

namespace {

// The write end of the pipe that carries a termination signal into the
// event loop. A signal handler may only do async-signal-safe work: it writes
// the signal's number and returns.
int g_signalWrite = -1;

extern "C" void OnTerminationSignal(int signo) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signo);
    if (g_signalWrite >= 0) {
        const ssize_t ignored = ::write(g_signalWrite, &byte, 1);
        static_cast<void>(ignored);
    }
    errno = saved;
}

}  // namespace

void QtToolkit::CatchEndOfSession() {
    if (signalNotifier_) return;
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        signalRead_.Reset(fds[0]);
        // Stays open for the life of the process: a signal may come at any
        // time, also while the program is ending.
        g_signalWrite = fds[1];
        signalNotifier_ = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
        QObject::connect(signalNotifier_.get(), &QSocketNotifier::activated, signalNotifier_.get(), [this] {
            unsigned char drained[64];
            while (::read(signalRead_.Get(), drained, sizeof drained) > 0) {
            }
            EndSession();
        });
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signo : {SIGTERM, SIGINT, SIGHUP}) sigaction(signo, &action, nullptr);
    }
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp,
                     [this](QSessionManager&) { EndSession(); }, Qt::DirectConnection);
#endif
}

void QtToolkit::EndSession() {
    if (ended_) return;
    // A popup menu, the colour dialog or a message box runs an event loop of
    // its own inside one of the core's handlers, and ProcessPendingEvents
    // runs events inside one too. Ending there would pull the windows from
    // under that handler, so the nested loop is closed first and the end
    // comes once the handler has returned.
    if (processing_ > 0 || QThread::currentThread()->loopLevel() > 1) {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
        QTimer::singleShot(10, qApp, [this] { EndSession(); });
        return;
    }
    ended_ = true;
    if (endSession_) endSession_();
    // The handler ends the program when no window is left; one the user
    // still has open (the about box) does not keep it alive here.
    if (!quitting_) Quit(0);
}

}  // namespace hemu::qt
