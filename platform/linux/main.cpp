// The Linux program: Qt 6 Widgets on X11.
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <exception>

#include "platform/linux/linux_sources.h"
#include "platform/linux/posix_files.h"
#include "platform/linux/posix_process.h"
#include "platform/linux/qt_shell.h"
#include "platform/linux/qt_toolkit.h"
#include "strip/application.h"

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

}  // namespace

int main(int argc, char** argv) {
    // The strip places itself in screen coordinates, which Wayland does not
    // allow a client to do; under Wayland it runs through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    HemuApplication app(argc, argv);
    HemuApplication::setApplicationName(QStringLiteral("Hemu"));
    HemuApplication::setWindowIcon(hemu::qt::ProgramIcon());
    // The program ends when the strip says so, not when its last window
    // happens to close (the strip is hidden at times while a dialog is open).
    HemuApplication::setQuitOnLastWindowClosed(false);

    hemu::posix::PosixFiles files;
    hemu::posix::PosixProcess process(files);
    hemu::qt::QtToolkit toolkit;
    hemu::qt::QtShell shell;
    hemu::posix::LinuxReadings readings(UserDecimalMark());
    hemu::posix::LinuxCpuSource cpu;
    hemu::posix::LinuxIfSource interfaces;
    hemu::Application hemuApp({toolkit, shell, files, process, readings, cpu, interfaces});

    // Start-up is the strip's Load event, so it runs as the first event: an
    // error in it reaches the same message box as any other.
    QTimer::singleShot(0, &app, [&hemuApp] {
        // Another copy runs: leave at once, having shown and written nothing.
        if (!hemuApp.Start()) QCoreApplication::exit(0);
    });
    return HemuApplication::exec();
}
