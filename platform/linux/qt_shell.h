#pragma once
#include <QSystemTrayIcon>
#include <memory>

#include "platform/shell.h"

namespace hemu::qt {

// The notification-area icon, through the desktop's tray (XEmbed or
// StatusNotifier, whichever Qt finds).
class QtShell : public platform::Shell {
public:
    QtShell();
    ~QtShell() override;
    bool AddTrayIcon(platform::Window& owner, const std::string& tooltip) override;
    bool RemoveTrayIcon(platform::Window& owner) override;

private:
    std::unique_ptr<QSystemTrayIcon> tray_;
};

}  // namespace hemu::qt
