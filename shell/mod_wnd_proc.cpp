#include "shell/mod_wnd_proc.h"

namespace hemu {

namespace {
constexpr const char* kTooltip = "Hemu";
}

void ModWndProc::AddTrayIcon(platform::Window& strip) {
    shell_.NotifyIconAdd(strip, kTooltip);
    if (installed_) return;
    const platform::WindowProc replaced = shell_.SetWindowProc(strip, shell_.TrayProc());
    // Should the tray procedure already be in place, keep the predecessor
    // we saved: storing it would make it call itself for ever.
    if (replaced != shell_.TrayProc()) prevWindowProc_ = replaced;
    installed_ = true;
}

void ModWndProc::RemoveTrayIcon(platform::Window& strip) {
    shell_.NotifyIconDelete(strip);
    if (prevWindowProc_ != 0) shell_.SetWindowProc(strip, prevWindowProc_);
    installed_ = false;
}

}  // namespace hemu
