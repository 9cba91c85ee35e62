#pragma once
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

#include "platform/shell.h"

namespace hemu::qt {

// The notification-area icon, through the desktop's tray (XEmbed or
// StatusNotifier, whichever Qt finds). Its right press reaches the handler
// while it is shown.
class QtShell : public platform::Shell {
public:
    QtShell();
    ~QtShell() override;
    bool ShowTrayIcon(platform::Window& owner, const std::string& tooltip) override;
    bool HideTrayIcon(platform::Window& owner) override;
    bool SetTrayTooltip(platform::Window& owner, const std::string& tooltip) override;
    void SetTrayRightPressHandler(std::function<void()> handler) override;
    void BringToFront(platform::Window& window) override;
    bool HasTrayArea() override;

private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QSystemTrayIcon> tray_;
    std::function<void()> rightPress_;
};

}  // namespace hemu::qt
