#include "platform/linux/qt_shell.h"

#include <QIcon>
#include <QMetaObject>
#include <QWindow>
#include <utility>

#include "platform/linux/qt_toolkit.h"
#include "platform/linux/qt_window.h"

namespace hemu::qt {

QtShell::QtShell() = default;
QtShell::~QtShell() = default;

bool QtShell::ShowTrayIcon(platform::Window& /*owner*/, const std::string& tooltip) {
    if (tray_) return false;
    tray_ = std::make_unique<QSystemTrayIcon>(PngIcon({QStringLiteral(":/icons/chooser-16.png")}));
    // No context menu is ever set, so Qt shows none of its own: the right
    // press goes to the program's popup menu alone.
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated, tray_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); });
    tray_->setToolTip(QString::fromStdString(tooltip));
    // Shown even without a tray right now: Qt puts the icon in as soon as a
    // tray appears.
    tray_->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtShell::SetTrayTooltip(platform::Window& /*owner*/, const std::string& tooltip) {
    if (!tray_) return false;
    // Qt hands every setting on to the tray (over D-Bus where the desktop
    // has a status notifier watcher), changed or not; most samples of an
    // idle machine give the same line again.
    if (QString text = QString::fromStdString(tooltip); text != tray_->toolTip()) tray_->setToolTip(text);
    return true;
}

bool QtShell::HideTrayIcon(platform::Window& /*owner*/) {
    if (!tray_) return false;
    tray_->hide();
    // Deleted later: the removal may come from the icon's own right press
    // (the menu's tray entry), whose signal is still being delivered.
    tray_.release()->deleteLater();
    return true;
}

void QtShell::SetTrayRightPressHandler(std::function<void()> handler) { rightPress_ = std::move(handler); }

void QtShell::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    // Context is the right press; a left click, a double-click and the
    // middle button do nothing.
    if (reason != QSystemTrayIcon::Context) return;
    if (!tray_ || !rightPress_) return;
    // A copy: the handler may hide the icon and set another handler.
    // Run once the activation has returned: the command chosen from the
    // menu may end the program, and Qt still reads the icon's widgets after
    // this signal. With the icon gone first, the call is dropped.
    QMetaObject::invokeMethod(tray_.get(), [handler = rightPress_] { handler(); }, Qt::QueuedConnection);
}

bool QtShell::HasTrayArea() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void QtShell::BringToFront(platform::Window& window) {
    auto* qtWindow = dynamic_cast<QtWindow*>(&window);
    QWindow* w = qtWindow ? qtWindow->Handle() : nullptr;
    if (!w || !w->isVisible()) return;
    w->raise();
    // Through _NET_ACTIVE_WINDOW where the window manager supports it, with
    // the time of the user's last press, so it is not taken for a stolen
    // focus.
    w->requestActivate();
}

}  // namespace hemu::qt
