#include "tray/tray_icon.h"

namespace hemu {

void TrayIcon::Show(platform::Window& strip) {
    shell_.NotifyIconAdd(strip, tooltip_);
    shown_ = true;
    if (installed_) return;
    const platform::WindowProc replaced = shell_.SetWindowProc(strip, shell_.TrayProc());
    // Should the tray procedure already be in place, keep the predecessor
    // we saved: storing it would make it call itself for ever.
    if (replaced != shell_.TrayProc()) previousProc_ = replaced;
    installed_ = true;
}

void TrayIcon::Hide(platform::Window& strip) {
    shell_.NotifyIconDelete(strip);
    shown_ = false;
    if (previousProc_ != 0) shell_.SetWindowProc(strip, previousProc_);
    installed_ = false;
}

void TrayIcon::SetTooltip(platform::Window& strip, const std::string& text) {
    if (text == tooltip_) return;
    tooltip_ = text;
    if (shown_) shell_.NotifyIconSetTooltip(strip, tooltip_);
}

}  // namespace hemu
