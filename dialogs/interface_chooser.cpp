#include "dialogs/interface_chooser.h"

#include <stdexcept>

namespace hemu {

namespace {
constexpr const char* kList = "interfaceList";
constexpr const char* kOk = "okButton";
}  // namespace

platform::WindowDesc MakeChooserDesc() {
    using platform::ControlKind;
    platform::WindowDesc d = platform::DialogDesc("chooser", "Network Interface", 3960, 1380);
    d.defaultButton = kOk;
    // Built in place: copying filled-in controls trips a false
    // maybe-uninitialized warning in g++ 12 at -O3.
    d.controls.resize(3);
    auto set = [&](std::size_t i, const char* name, ControlKind kind, double l, double t, double w, double h,
                   const char* caption, int tab) {
        auto& c = d.controls[i];
        c.name = name;
        c.kind = kind;
        c.left = l;
        c.top = t;
        c.width = w;
        c.height = h;
        c.caption = caption;
        c.tabIndex = tab;
    };
    set(0, "caption", ControlKind::Label, 120, 120, 2175, 255, "Network Interface", -1);
    set(1, kList, ControlKind::DropDownList, 120, 360, 3735, 300, "", 0);
    set(2, kOk, ControlKind::Button, 2400, 840, 1215, 375, "OK", 1);
    d.controls[1].labelledBy = "caption";
    return d;
}

InterfaceChooser::InterfaceChooser(platform::Toolkit& toolkit, ChooserEvents& events)
    : events_(events), desc_(MakeChooserDesc()) {
    window_ = toolkit.CreateWindow(desc_, *this);
}

InterfaceChooser::~InterfaceChooser() = default;

platform::Control& InterfaceChooser::List() {
    auto* c = platform::FindControl(desc_, kList);
    if (!c) throw std::logic_error("chooser has no list");
    return *c;
}

void InterfaceChooser::Render(const std::vector<std::string>& lines, std::int16_t position) {
    auto& l = List();
    l.items = lines;
    l.listIndex = position >= 0 && static_cast<std::size_t>(position) < l.items.size() ? position : -1;
    window_->Refresh();
}

void InterfaceChooser::ShowAt(double leftTw, double topTw) {
    // The description is kept in step with the real window position.
    desc_.leftTw = leftTw;
    desc_.topTw = topTw;
    window_->Move(leftTw, topTw);
    window_->Show();
}

void InterfaceChooser::Hide() { window_->Hide(); }

void InterfaceChooser::OnClick(const std::string& control) {
    if (control != kOk) return;
    window_->Hide();
    events_.OnChooserClosed();
}

void InterfaceChooser::OnChange(const std::string& control) {
    // The list holds what the user picked; the application decides what it
    // means and renders it back.
    if (control == kList) events_.OnInterfaceSelected(static_cast<std::int16_t>(List().listIndex));
}

bool InterfaceChooser::OnQueryUnload(platform::CloseReason reason) {
    // The user's close only hides the window: it stays for the next opening.
    const bool cancel = reason == platform::CloseReason::User;
    if (cancel) window_->Hide();
    // Reported for every reason, so the choice is also kept when the program ends without OK.
    events_.OnChooserClosed();
    return cancel;
}

void InterfaceChooser::Unload(platform::CloseReason reason) {
    // Asks the same question as a real close: with the reason User the window is merely hidden and
    // survives, with any other reason it is destroyed after the report.
    if (!OnQueryUnload(reason)) window_->Destroy();
}

}  // namespace hemu
