#include "platform/linux/qt_shell.h"

#include <QIcon>

namespace hemu::qt {

QtShell::QtShell() = default;
QtShell::~QtShell() = default;

bool QtShell::AddTrayIcon(platform::Window& /*owner*/, const std::string& tooltip) {
    if (!tray_) tray_ = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/icons/chooser-16.png")));
    tray_->setToolTip(QString::fromStdString(tooltip));
    // Shown even without a tray right now: Qt puts the icon in as soon as a
    // tray appears.
    tray_->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtShell::RemoveTrayIcon(platform::Window& /*owner*/) {
    if (!tray_) return false;
    tray_->hide();
    tray_.reset();
    return true;
}

}  // namespace hemu::qt
