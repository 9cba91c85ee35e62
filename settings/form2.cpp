/*
 * Builds the options dialog from constant tables and carries values between its controls, the
 * running strip and the settings file. Show fills the controls from the shared variables and the
 * strip's live state; until OK, edits stay in desc_, the window's own description, and Refresh
 * shows them. Ok copies them into the variables, the timer and the strip's colours and then saves
 * from those, so saving has to come after applying. Cancel leaves them as they were. Both end in
 * Unload, and the event handlers do nothing once loaded_ is false.
 */
#include "settings/form2.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "common/module1.h"
#include "settings/values.h"
#include "strip/application.h"

namespace hemu {
namespace {

using platform::Colour;
using platform::ControlKind;

constexpr std::int32_t kPlacementMs = 100;
constexpr std::int64_t kWhite = 0xFFFFFF;

// One control of the layout table. An empty parent puts it on the dialog itself; a tabIndex of -1
// is what frames and labels carry, as they take no part in the focus order.
struct ControlRow {
    const char* name;
    ControlKind kind;
    const char* parent;
    double left, top, width, height;
    const char* caption;
    int tabIndex;
};

// Parents come before their children; positions are within the parent.
// The unit options come last in the focus order; as in any group of option
// buttons, Tab reaches only the selected one.
constexpr ControlRow kControls[] = {
    {"Frame", ControlKind::Frame, "", 0, 0, 4095, 4095, "", -1},
    {"Command1", ControlKind::Button, "", 1560, 4200, 1095, 375, "OK", 1},
    {"Command2", ControlKind::Button, "", 2880, 4200, 1095, 375, "Cancel", 0},
    {"Label5", ControlKind::Label, "Frame", 120, 360, 735, 255, "最大送信", -1},
    {"Label1", ControlKind::Label, "Frame", 960, 360, 375, 255, "", -1},
    {"Label3", ControlKind::Label, "Frame", 1320, 360, 495, 255, "KByte", -1},
    {"VScroll1", ControlKind::VScroll, "Frame", 1920, 360, 255, 375, "", 3},
    {"Label10", ControlKind::Label, "Frame", 600, 600, 1215, 255, "", -1},
    {"Label6", ControlKind::Label, "Frame", 120, 960, 735, 255, "最大受信", -1},
    {"Label2", ControlKind::Label, "Frame", 960, 960, 375, 255, "", -1},
    {"Label4", ControlKind::Label, "Frame", 1320, 960, 495, 255, "KByte", -1},
    {"VScroll2", ControlKind::VScroll, "Frame", 1920, 840, 255, 375, "", 4},
    {"Label11", ControlKind::Label, "Frame", 600, 1200, 1215, 255, "", -1},
    {"Frame5", ControlKind::Frame, "Frame", 240, 1560, 1815, 615, "数値表示単位", -1},
    {"Option1", ControlKind::OptionButton, "Frame5", 120, 240, 855, 255, "KByte", 14},
    {"Option2", ControlKind::OptionButton, "Frame5", 960, 240, 735, 255, "Kbps", 15},
    {"Frame1", ControlKind::Frame, "Frame", 240, 2400, 1815, 735, "更新時間", -1},
    {"Combo1", ControlKind::DropDownList, "Frame1", 240, 240, 1095, 300, "", 2},
    {"Frame2", ControlKind::Frame, "Frame", 240, 3240, 1815, 735, "平均間隔（サンプル）", -1},
    {"Label7", ControlKind::Label, "Frame2", 360, 360, 615, 255, "", -1},
    {"VScroll3", ControlKind::VScroll, "Frame2", 1200, 240, 255, 375, "", 5},
    {"Frame3", ControlKind::Frame, "Frame", 2280, 240, 1575, 2415, "色設定", -1},
    {"Picture1", ControlKind::ColourBox, "Frame3", 120, 240, 495, 255, "", 6},
    {"Label8", ControlKind::Label, "Frame3", 720, 240, 495, 255, "背景", -1},
    {"Picture2", ControlKind::ColourBox, "Frame3", 120, 600, 495, 255, "", 7},
    {"Label9", ControlKind::Label, "Frame3", 720, 600, 735, 255, "受信", -1},
    {"Picture3", ControlKind::ColourBox, "Frame3", 120, 960, 495, 255, "", 8},
    {"Label12", ControlKind::Label, "Frame3", 720, 960, 495, 255, "送信", -1},
    {"Picture4", ControlKind::ColourBox, "Frame3", 120, 1320, 495, 255, "", 9},
    {"Label13", ControlKind::Label, "Frame3", 720, 1320, 495, 255, "CPU", -1},
    {"Picture6", ControlKind::ColourBox, "Frame3", 120, 1680, 495, 255, "", 13},
    {"Label19", ControlKind::Label, "Frame3", 720, 1680, 615, 255, "メモリー", -1},
    {"Picture5", ControlKind::ColourBox, "Frame3", 120, 2040, 495, 255, "", 10},
    {"Label14", ControlKind::Label, "Frame3", 720, 2040, 495, 255, "文字", -1},
    {"Frame4", ControlKind::Frame, "Frame", 2280, 2760, 1575, 1215, "表示位置調整", -1},
    {"Label18", ControlKind::Label, "Frame4", 240, 360, 495, 255, "横", -1},
    {"Label15", ControlKind::Label, "Frame4", 830, 360, 255, 255, "", -1},
    {"VScroll4", ControlKind::VScroll, "Frame4", 1200, 240, 255, 375, "", 11},
    {"Label17", ControlKind::Label, "Frame4", 240, 840, 495, 255, "縦", -1},
    {"Label16", ControlKind::Label, "Frame4", 830, 840, 255, 255, "", -1},
    {"VScroll5", ControlKind::VScroll, "Frame4", 1200, 720, 255, 375, "", 12},
};

// Limits and start value of one scroll bar. The step serves as both the small and the large
// change. Load replaces the initial value with the one in force before the window is first shown.
struct ScrollRange {
    const char* name;
    int min, max, step, initial;
};
constexpr ScrollRange kScrolls[] = {
    {"VScroll1", 10, 1000, 10, 1000}, {"VScroll2", 10, 1000, 10, 1000}, {"VScroll3", 2, 60, 1, 50},
    {"VScroll4", -100, 100, 1, 0},    {"VScroll5", -100, 100, 1, 0},
};

// Each colour box and the strip element whose colour it shows and sets.
struct ColourBoxRole {
    const char* box;
    const char* element;  // nullptr: the strip's own background
};
constexpr ColourBoxRole kColourBoxes[] = {
    {"Picture1", nullptr},  {"Picture2", "Shape2"}, {"Picture3", "Shape1"},
    {"Picture4", "Shape10"}, {"Picture5", "Label1"}, {"Picture6", "Shape9"},
};

Colour StripColour(Form1& strip, const char* element) {
    return element ? strip.Element(element).colour : strip.Desc().background;
}

}  // namespace

// An interval that is not in the list selects the first entry, so pressing OK with the list
// untouched then sets the timer to that entry's time.
std::int16_t IntervalToListIndex(std::int32_t intervalMs) {
    for (std::size_t i = 0; i < kIntervalList.size(); ++i)
        if (kIntervalList[i].ms == intervalMs) return static_cast<std::int16_t>(i);
    return 0;
}

// A position outside the list, such as -1 for no selection, gives 0, the same value with which Ok
// holds Timer2 still.
std::int32_t ListIndexToInterval(int listIndex) {
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= kIntervalList.size()) return 0;
    return kIntervalList[static_cast<std::size_t>(listIndex)].ms;
}

// Up to 129 the rate is given in Kbps as eight times the value: 129 reads ( 1032Kbps ). From 130
// on it is given in Mbps as the value over 128: 130 is 1.015625 before RoundValue shortens it, and
// 1000 is 7.8125.
std::string BitRateText(int kiloBytesPerSecond, char decimalMark) {
    const int v = kiloBytesPerSecond;
    if (v < 130) return "( " + std::to_string(v * 8) + "Kbps )";
    // v / 128 exactly: 1/128 is a finite decimal.
    std::string mbps = RoundValue(Decimal(v) * Decimal::Parse("0.0078125"), 1, 9).ToString();
    std::replace(mbps.begin(), mbps.end(), '.', decimalMark);
    return "( " + mbps + "Mbps )";
}

platform::WindowDesc MakeForm2Desc() {
    platform::WindowDesc d = platform::DialogDesc("Form2", "Option", 4080, 4680);
    d.centred = true;
    // Built in place: copying filled-in controls trips a false
    // maybe-uninitialized warning in g++ 12 at -O3.
    d.controls.resize(std::size(kControls));
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const ControlRow& r = kControls[i];
        auto& c = d.controls[i];
        c.name = r.name;
        c.kind = r.kind;
        c.parent = r.parent;
        c.left = r.left;
        c.top = r.top;
        c.width = r.width;
        c.height = r.height;
        c.caption = r.caption;
        c.tabIndex = r.tabIndex;
    }
    for (const char* name : {"Label10", "Label11", "Label15", "Label16"})
        platform::FindControl(d, name)->rightAligned = true;
    for (const ScrollRange& s : kScrolls) {
        auto& c = *platform::FindControl(d, s.name);
        c.min = s.min;
        c.max = s.max;
        c.smallChange = s.step;
        c.largeChange = s.step;
        c.value = s.initial;
    }
    // The list shows the choices of kIntervalList in their own order, which is what lets a list
    // position serve as an index into that table.
    auto& list = *platform::FindControl(d, "Combo1");
    for (const auto& choice : kIntervalList) list.items.emplace_back(choice.text);
    return d;
}

Form2::Form2(Application& app, platform::Dialogs& dialogs)
    : app_(app), dialogs_(dialogs), desc_(MakeForm2Desc()) {
    // The window works on desc_ itself, not on a copy, and reports its events to this object, so
    // both must stay in place as long as window_ does.
    window_ = app_.Services().toolkit.CreateWindow(desc_, *this);
}

Form2::~Form2() = default;

platform::Control& Form2::Control(std::string_view name) {
    for (auto& c : desc_.controls)
        if (c.name == name) return c;
    throw std::logic_error("options dialog has no control " + std::string(name));
}
const platform::Control& Form2::Control(std::string_view name) const {
    return const_cast<Form2*>(this)->Control(name);
}

void Form2::SetCaption(std::string_view name, std::string text) { Control(name).caption = std::move(text); }

// Load runs on the first call alone, before the window appears; a later call brings the open
// window forward and keeps the user's unsaved edits. After Unload it does nothing.
void Form2::Show() {
    if (!loaded_) return;
    if (opened_) {
        BringToFront();
        return;
    }
    opened_ = true;
    Load();
    window_->Show();
    window_->SetFocus("Command2");
}

void Form2::BringToFront() {
    if (loaded_ && opened_) window_->BringToFront();
}

void Form2::Unload() {
    if (!loaded_) return;
    // Cleared before Destroy, so that an event or a second Unload coming out of the destruction
    // stops at the loaded_ test.
    loaded_ = false;
    window_->Destroy();
}

void Form2::ChooseLanguage() {
    if (dialogs_.UserInterfaceIsJapanese()) return;
    for (const auto& e : kEnglishCaptions) SetCaption(e.control, std::string(e.caption));
}

void Form2::Load() {
    ChooseLanguage();
    // Above the strip, which is top-most itself.
    window_->MakeTopmost();

    auto& vars = app_.Vars();
    auto& strip = app_.Strip();
    SetScroll("VScroll1", vars.sendVol);
    SetScroll("VScroll2", vars.receVol);
    SetScroll("VScroll4", vars.xx);
    SetScroll("VScroll5", vars.yy);
    Control("Combo1").listIndex = IntervalToListIndex();
    // SoeAve is one less than the number of samples shown: 5 appears as 6, and Ok takes the 1 off
    // again.
    SetScroll("VScroll3", vars.SoeAve + 1);
    Control("Option1").checked = vars.bps == 1;
    // Any bps other than 1 selects Option2, for which Ok stores 8.
    Control("Option2").checked = vars.bps != 1;
    for (const auto& role : kColourBoxes) Control(role.box).colour = StripColour(strip, role.element);
    window_->Refresh();
}

// The labels follow the clamped value, not the one passed in: 5 for VScroll1 becomes 10, and
// Label10 reads ( 80Kbps ).
void Form2::SetScroll(std::string_view name, int value) {
    auto& c = Control(name);
    // Start-up only loads values within these ranges; anything else is
    // shown, and stored on OK, as the nearest value the bar can take.
    c.value = std::clamp(value, c.min, c.max);
    ScrollChanged(c.name);
}

// The new position is read from the control, so it must already be in desc_ when this is called.
// SetScroll and OnChange both come through here, which keeps the labels alike for loaded values
// and for those the user sets.
void Form2::ScrollChanged(const std::string& name) {
    auto& c = Control(name);
    const char mark = app_.Services().readings.DecimalMark();
    auto gauge = [&](const char* valueLabel, const char* rateLabel) {
        SetCaption(valueLabel, PlainNumber(c.value));
        SetCaption(rateLabel, BitRateText(c.value, mark));
    };
    if (name == "VScroll1")
        gauge("Label1", "Label10");
    else if (name == "VScroll2")
        gauge("Label2", "Label11");
    else if (name == "VScroll3")
        SetCaption("Label7", PlainNumber(c.value));
    else if (name == "VScroll4")
        SetCaption("Label15", PlainNumber(c.value));
    else if (name == "VScroll5")
        SetCaption("Label16", PlainNumber(c.value));
    else
        return;
    window_->Refresh();
}

// The two unit options exclude each other whichever way the backend
// reports the user's choice.
void Form2::OptionChanged(const std::string& name) {
    const bool first = name == "Option1";
    auto& chosen = Control(name);
    // A report that an option was switched off is ignored; acting on it would clear the other one
    // too and could leave neither chosen.
    if (!chosen.checked) return;
    Control(first ? "Option2" : "Option1").checked = false;
    window_->Refresh();
}

void Form2::OnChange(const std::string& control) {
    if (!loaded_) return;
    if (control == "Option1" || control == "Option2")
        OptionChanged(control);
    else if (control.starts_with("VScroll"))
        ScrollChanged(control);
}

void Form2::OnClick(const std::string& control) {
    if (!loaded_) return;
    if (control == "Command1")
        Ok();
    else if (control == "Command2")
        Cancel();
    else if (control == "Option1" || control == "Option2")
        OptionChanged(control);
    else if (std::any_of(std::begin(kColourBoxes), std::end(kColourBoxes),
                         [&](const ColourBoxRole& r) { return control == r.box; }))
        PickInto(control);
}

// By the time false is returned, which lets the close go on, Cancel or Unload has already
// destroyed the window. Closing by the user counts as Cancel and so also attends to the strip;
// other reasons leave the strip alone.
bool Form2::OnQueryUnload(platform::CloseReason reason) {
    if (!loaded_) return false;
    if (reason == platform::CloseReason::User)
        Cancel();
    else
        Unload();
    return false;
}

std::int16_t Form2::IntervalToListIndex() const {
    return hemu::IntervalToListIndex(app_.Strip().Timer2().Interval());
}

std::int32_t Form2::ListIndexToInterval() const { return hemu::ListIndexToInterval(Control("Combo1").listIndex); }

// Sorts the dialog's answer into three cases: below 0 becomes kColourCancelled, above 0xFFFFFF
// becomes kColourAboveWhite, and the colours from 0 to 0xFFFFFF pass unchanged.
std::int64_t Form2::PickColor(platform::Window& owner) {
    const std::int64_t chosen = dialogs_.ChooseColour(owner);
    if (chosen < 0) return kColourCancelled;
    if (chosen > kWhite) return kColourAboveWhite;
    return chosen;
}

// Changes the box in the dialog and not the strip, whose colours wait for OK; that is why Cancel
// has nothing to restore.
void Form2::PickInto(const std::string& box) {
    const std::int64_t chosen = PickColor(*window_);
    // The colour dialog runs its own loop: End may have unloaded us meanwhile.
    if (!loaded_ || chosen < 0) return;
    Control(box).colour = static_cast<Colour>(chosen);
    window_->Refresh();
}

// Applies the dialog in a fixed order: the timer and variables, the colours, then the save, which
// reads back what was just applied. The controls are read from desc_, which is still there after
// the window is hidden. Unload comes last.
void Form2::Ok() {
    auto& vars = app_.Vars();
    auto& strip = app_.Strip();
    // 1 to 3
    window_->Hide();
    strip.Timer2().SetInterval(ListIndexToInterval());
    vars.bps = static_cast<std::int16_t>(Control("Option1").checked ? 1 : 8);
    // 4: Label7 always shows VScroll3's value.
    const auto soeAve = static_cast<std::int16_t>(Control("VScroll3").value - 1);
    // Reset is skipped when the count is unchanged, so the averages gathered so far are kept.
    if (soeAve != vars.SoeAve) {
        // No tick may see the ring half rebuilt.
        strip.Timer2().SetInterval(0);
        vars.SoeAve = soeAve;
        app_.Averages().Reset(soeAve);
        // The 0 above replaced the interval set at the start, so the chosen one is set again.
        strip.Timer2().SetInterval(ListIndexToInterval());
    }
    // 5
    vars.sendVol = static_cast<std::int16_t>(Control("VScroll1").value);
    vars.receVol = static_cast<std::int16_t>(Control("VScroll2").value);
    vars.xx = static_cast<std::int16_t>(Control("VScroll4").value);
    vars.yy = static_cast<std::int16_t>(Control("VScroll5").value);
    // 6
    const bool recolour = std::any_of(std::begin(kColourBoxes), std::end(kColourBoxes), [&](const ColourBoxRole& r) {
        return Control(r.box).colour != StripColour(strip, r.element);
    });
    if (recolour) {
        strip.Window().Hide();
        // The boxes go in by the element they stand for: background, Shape1, Shape2, Shape10,
        // Shape9, Label1. That is not the order of their numbers; see kColourBoxes.
        strip.ApplyColours(Control("Picture1").colour, Control("Picture3").colour, Control("Picture2").colour,
                           Control("Picture4").colour, Control("Picture6").colour, Control("Picture5").colour);
        strip.Window().Show();
    }
    // 7 to 10
    SaveAllSettings();
    strip.Window().MakeTopmost();
    strip.Timer1().SetInterval(kPlacementMs);
    Unload();
}

void Form2::Cancel() {
    auto& strip = app_.Strip();
    strip.Window().MakeTopmost();
    strip.Timer1().SetInterval(kPlacementMs);
    Unload();
}

// Takes its values from the variables, the strip, the menu and the chooser, not from the dialog's
// controls. Ok must therefore have applied them first, and Timer2 must have its real interval
// back, because a 0 would be stored as it stands.
void Form2::SaveAllSettings() {
    auto& ini = app_.Settings();
    auto& vars = app_.Vars();
    auto& strip = app_.Strip();
    auto& menu = app_.Menu().mnuFILE;
    auto checked = [&](const char* entry) {
        const auto* e = menu.Find(entry);
        return e && e->checked;
    };
    // A failed write is not reported and does not stop the others: shutdown
    // stores everything again.
    auto put = [&](const SettingKey& key, const std::string& value) { ini.WriteSetting(key.section, key.key, value); };
    auto colour = [&](const SettingKey& key, const char* element) {
        put(key, BlankSigned(StripColour(strip, element)));
    };
    put(keys::SendVol, BlankSigned(vars.sendVol));
    put(keys::ReceVol, BlankSigned(vars.receVol));
    put(keys::Time2, BlankSigned(strip.Timer2().Interval()));
    put(keys::Time1, ChaseFlag(checked("WinCha")));
    put(keys::SoeAve, BlankSigned(vars.SoeAve));
    put(keys::Xx, BlankSigned(vars.xx));
    put(keys::Yy, BlankSigned(vars.yy));
    // The only writer of this key without the leading blank; both read back alike.
    put(keys::InterFace, PlainNumber(app_.Chooser().ListIndex()));
    put(keys::Bps, BlankSigned(vars.bps));
    put(keys::TaskDisp, Flag(checked("TasDis")));
    colour(keys::Base, nullptr);
    colour(keys::Send, "Shape1");
    colour(keys::Rece, "Shape2");
    colour(keys::Cpu, "Shape10");
    colour(keys::Text, "Label1");
    colour(keys::Mem, "Shape9");
}

}  // namespace hemu
