#include "tray/tray_icon.h"

namespace hemu {

void TrayIcon::Show(platform::Window& strip) {
    shell_.ShowTrayIcon(strip, tooltip_);
    shown_ = true;
}

void TrayIcon::Hide(platform::Window& strip) {
    shell_.HideTrayIcon(strip);
    shown_ = false;
}

void TrayIcon::SetTooltip(platform::Window& strip, const std::string& text) {
    if (text == tooltip_) return;
    tooltip_ = text;
    if (shown_) shell_.SetTrayTooltip(strip, tooltip_);
}

}  // namespace hemu
