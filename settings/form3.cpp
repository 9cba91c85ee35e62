/*
 * Runs a small window whose description holds the list's items and the selected position; changes
 * go into that description and Refresh then shows them. The OK button hides the window and stores
 * the position, and so does a close by the user, which leaves the list intact for the next ShowAt.
 * A close for another reason stores it too but lets the window be destroyed.
 */
#include "settings/form3.h"

#include <stdexcept>

#include "settings/values.h"

namespace hemu {

platform::WindowDesc MakeChooserDesc() {
    using platform::ControlKind;
    platform::WindowDesc d = platform::DialogDesc("Form3", "Network Interface", 3960, 1380);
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
    set(0, "Label7", ControlKind::Label, 120, 120, 2175, 255, "Network Interface", -1);
    set(1, "cboIfName", ControlKind::DropDownList, 120, 360, 3735, 300, "", 0);
    set(2, "Command1", ControlKind::Button, 2400, 840, 1215, 375, "OK", 1);
    return d;
}

Form3::Form3(platform::Toolkit& toolkit, Ini& ini) : ini_(ini), desc_(MakeChooserDesc()) {
    window_ = toolkit.CreateWindow(desc_, *this);
}

Form3::~Form3() = default;

platform::Control& Form3::List() {
    auto* c = platform::FindControl(desc_, "cboIfName");
    if (!c) throw std::logic_error("chooser has no list");
    return *c;
}
const platform::Control& Form3::List() const { return const_cast<Form3*>(this)->List(); }

void Form3::Clear() {
    auto& l = List();
    l.items.clear();
    // The old position would point into a list that no longer has items.
    l.listIndex = -1;
    window_->Refresh();
}

void Form3::AddItem(const std::string& line) {
    List().items.push_back(line);
    window_->Refresh();
}

// A position outside the list selects nothing: with 3 items, both 3 and -2 become -1, so items
// must be added before one is selected.
void Form3::SetListIndex(std::int16_t position) {
    auto& l = List();
    l.listIndex = position >= 0 && static_cast<std::size_t>(position) < l.items.size() ? position : -1;
    window_->Refresh();
}

std::int16_t Form3::ListIndex() const { return static_cast<std::int16_t>(List().listIndex); }
std::int16_t Form3::ListCount() const { return static_cast<std::int16_t>(List().items.size()); }

void Form3::ShowAt(double leftTw, double topTw) {
    desc_.leftTw = leftTw;
    desc_.topTw = topTw;
    window_->Move(leftTw, topTw);
    window_->Show();
}

void Form3::Hide() { window_->Hide(); }

void Form3::StoreChoice() { ini_.WriteSetting("Check", "InterFace", BlankSigned(ListIndex())); }

void Form3::OnClick(const std::string& control) {
    if (control != "Command1") return;
    window_->Hide();
    StoreChoice();
}

// True keeps the window alive, merely hidden. The choice is stored whichever way the close goes.
bool Form3::OnQueryUnload(platform::CloseReason reason) {
    const bool cancel = reason == platform::CloseReason::User;
    if (cancel) window_->Hide();
    StoreChoice();
    return cancel;
}

// Goes through OnQueryUnload so that the choice is stored before the window is destroyed. With
// CloseReason::User the window is hidden and stays.
void Form3::Unload(platform::CloseReason reason) {
    if (!OnQueryUnload(reason)) window_->Destroy();
}

}  // namespace hemu
