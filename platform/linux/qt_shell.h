#pragma once
#include <QSystemTrayIcon>
#include <functional>
#include <map>
#include <memory>

#include "platform/shell.h"

namespace hemu::qt {

// The notification-area icon, through the desktop's tray (XEmbed or
// StatusNotifier, whichever Qt finds). Qt windows have no procedure to
// replace, so the swap is kept as a token per window: the icon's right
// press reaches the handler only while a window's token is the tray
// procedure's, just as its message would only be seen there.
class QtShell : public platform::Shell {
public:
    static constexpr platform::WindowProc kOwnProc = 1;
    static constexpr platform::WindowProc kTrayProc = 2;

    QtShell();
    ~QtShell() override;
    bool NotifyIconAdd(platform::Window& owner, const std::string& tooltip) override;
    bool NotifyIconDelete(platform::Window& owner) override;
    bool NotifyIconSetTooltip(platform::Window& owner, const std::string& tooltip) override;
    platform::WindowProc TrayProc() const override { return kTrayProc; }
    platform::WindowProc SetWindowProc(platform::Window& owner, platform::WindowProc proc) override;
    void SetTrayRightPressHandler(std::function<void()> handler) override;
    void SetForegroundWindow(platform::Window& window) override;

private:
    platform::WindowProc ProcOf(const platform::Window* window) const;
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QSystemTrayIcon> tray_;
    // The window the icon reports to; only compared, never called.
    const platform::Window* owner_ = nullptr;
    std::map<const platform::Window*, platform::WindowProc> procs_;
    std::function<void()> rightPress_;
};

}  // namespace hemu::qt
