#include "dialogs/about_box.h"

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

platform::WindowDesc MakeAboutBoxDesc(const std::string& address, const std::string& note) {
    platform::WindowDesc d = platform::DialogDesc("about", "Hemuについて", 4905, 2100);
    d.systemPlaced = true;
    d.toolFrame = true;
    d.defaultButton = "okButton";
    d.controls.reserve(6);
    d.controls.push_back(Make("icon", ControlKind::Picture, 240, 360, 540, 540, "", -1));
    d.controls.push_back(Make("title", ControlKind::Label, 840, 480, 2055, 375, "Hemu  ver 1.66", -1));
    d.controls.back().font = {"ＭＳ Ｐゴシック", 12, true};
    // Names no person: the program and the terms it comes under.
    d.controls.push_back(Make("licence", ControlKind::Label, 1320, 840, 1695, 375, "Hemu: MIT License", -1));
    d.controls.back().font = {"ＭＳ Ｐゴシック", 11.25, false};
    // The project has no home address yet; the settings file's place is
    // what users come here to find.
    d.controls.push_back(Make("settingsPath", ControlKind::ReadOnlyText, 840, 1200, 3375, 255, address, 0));
    d.controls.back().colour = platform::kMenuBarColour;
    d.controls.push_back(Make("okButton", ControlKind::Button, 3000, 1560, 1095, 375, "OK", 1));
    if (!note.empty()) d.controls.push_back(Make("desktopNote", ControlKind::Label, 240, 1620, 2700, 255, note, -1));
    return d;
}

AboutBox::AboutBox(platform::Toolkit& toolkit, const std::string& address, const std::string& note,
                   std::function<void()> onUnload)
    : desc_(MakeAboutBoxDesc(address, note)), onUnload_(std::move(onUnload)) {
    window_ = toolkit.CreateWindow(desc_, *this);
}

AboutBox::~AboutBox() {
    if (window_) window_->Destroy();
}

void AboutBox::Show() {
    // The keyboard starts on OK, so Enter closes the box at once.
    window_->SetFocus("okButton");
    window_->Show();
}

void AboutBox::BringToFront() { window_->BringToFront(); }

void AboutBox::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    window_->Destroy();
    if (onUnload_) onUnload_();
}

void AboutBox::OnClick(const std::string& control) {
    if (control == "okButton") Unload();
}

bool AboutBox::OnQueryUnload(platform::CloseReason) {
    // Closing by the title bar is the same as OK; the window goes at once.
    Unload();
    return true;
}

}  // namespace hemu
