#include "shell/about_frm.h"

namespace hemu {

using platform::Control;
using platform::ControlKind;

namespace {

Control Make(const char* name, ControlKind kind, double left, double top, double width, double height,
             std::string caption, int tabIndex) {
    Control c;
    c.name = name;
    c.kind = kind;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.caption = std::move(caption);
    c.tabIndex = tabIndex;
    return c;
}

}  // namespace

platform::WindowDesc MakeAboutDesc(const std::string& address) {
    platform::WindowDesc d = platform::DialogDesc("AboutFrm", "Hemuについて", 4905, 2100);
    d.systemPlaced = true;
    d.toolFrame = true;
    d.controls.reserve(5);
    d.controls.push_back(Make("Image1", ControlKind::Picture, 240, 360, 540, 540, "", -1));
    d.controls.push_back(Make("Label8", ControlKind::Label, 840, 480, 2055, 375, "Hemu  ver 1.66", -1));
    d.controls.back().font = {"ＭＳ Ｐゴシック", 12, true};
    // Names no person: the program and the terms it comes under.
    d.controls.push_back(Make("Label9", ControlKind::Label, 1320, 840, 1695, 375, "Hemu: MIT License", -1));
    d.controls.back().font = {"ＭＳ Ｐゴシック", 11.25, false};
    // The project has no home address yet; the settings file's place is
    // what users come here to find.
    d.controls.push_back(Make("Text1", ControlKind::ReadOnlyText, 840, 1200, 3375, 255, address, 0));
    d.controls.back().colour = platform::kMenuBarColour;
    d.controls.push_back(Make("Command1", ControlKind::Button, 3000, 1560, 1095, 375, "OK", 1));
    return d;
}

AboutFrm::AboutFrm(platform::Toolkit& toolkit, const std::string& address, std::function<void()> onUnload)
    : desc_(MakeAboutDesc(address)), onUnload_(std::move(onUnload)) {
    window_ = toolkit.CreateWindow(desc_, *this);
}

AboutFrm::~AboutFrm() {
    if (window_) window_->Destroy();
}

void AboutFrm::Show() { window_->Show(); }

void AboutFrm::BringToFront() { window_->BringToFront(); }

void AboutFrm::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    window_->Destroy();
    if (onUnload_) onUnload_();
}

void AboutFrm::OnClick(const std::string& control) {
    if (control == "Command1") Unload();
}

bool AboutFrm::OnQueryUnload(platform::CloseReason) {
    // Closing by the title bar is the same as OK; the window goes at once.
    Unload();
    return true;
}

}  // namespace hemu
