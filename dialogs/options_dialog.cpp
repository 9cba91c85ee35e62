#include "dialogs/options_dialog.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "common/rounding.h"
#include "dialogs/gauge_scales.h"
#include "settings/values.h"

namespace hemu {
namespace {

using platform::Colour;
using platform::ControlKind;

constexpr std::int64_t kWhite = 0xFFFFFF;
// The gauge scales are set in kilobytes a second whichever unit the strip shows.
constexpr const char* kScaleUnitCaption = "KByte";

// One control of the fixed layout; MakeOptionsDialogDesc copies the rows into the window
// description in table order.
struct ControlRow {
    const char* name;
    ControlKind kind;
    // Empty for a control placed directly on the dialog.
    const char* parent;
    double left, top, width, height;
    const char* caption;
    // -1 for labels and frames, which take no focus.
    int tabIndex;
};

// Parents come before their children; positions are within the parent.
// The unit options come last in the focus order; as in any group of option
// buttons, Tab reaches only the selected one.
constexpr ControlRow kControls[] = {
    {"page", ControlKind::Frame, "", 0, 0, 4095, 4095, "", -1},
    {"okButton", ControlKind::Button, "", 1560, 4200, 1095, 375, "OK", 1},
    {"cancelButton", ControlKind::Button, "", 2880, 4200, 1095, 375, "Cancel", 0},
    {"sendScaleCaption", ControlKind::Label, "page", 120, 360, 735, 255, "最大送信", -1},
    {"sendScaleValue", ControlKind::Label, "page", 960, 360, 375, 255, "", -1},
    {"sendScaleUnit", ControlKind::Label, "page", 1320, 360, 495, 255, kScaleUnitCaption, -1},
    {"sendScale", ControlKind::VScroll, "page", 1920, 360, 255, 375, "", 3},
    {"sendScaleRate", ControlKind::Label, "page", 600, 600, 1215, 255, "", -1},
    {"receiveScaleCaption", ControlKind::Label, "page", 120, 960, 735, 255, "最大受信", -1},
    {"receiveScaleValue", ControlKind::Label, "page", 960, 960, 375, 255, "", -1},
    {"receiveScaleUnit", ControlKind::Label, "page", 1320, 960, 495, 255, kScaleUnitCaption, -1},
    {"receiveScale", ControlKind::VScroll, "page", 1920, 840, 255, 375, "", 4},
    {"receiveScaleRate", ControlKind::Label, "page", 600, 1200, 1215, 255, "", -1},
    {"unitFrame", ControlKind::Frame, "page", 240, 1560, 1815, 615, "数値表示単位", -1},
    {"unitKByte", ControlKind::OptionButton, "unitFrame", 120, 240, 855, 255, "KByte", 14},
    {"unitKbps", ControlKind::OptionButton, "unitFrame", 960, 240, 735, 255, "Kbps", 15},
    {"intervalFrame", ControlKind::Frame, "page", 240, 2400, 1815, 735, "更新時間", -1},
    {"intervalList", ControlKind::DropDownList, "intervalFrame", 240, 240, 1095, 300, "", 2},
    {"averageFrame", ControlKind::Frame, "page", 240, 3240, 1815, 735, "平均間隔（サンプル）", -1},
    {"averageSlotsValue", ControlKind::Label, "averageFrame", 360, 360, 615, 255, "", -1},
    {"averageSlots", ControlKind::VScroll, "averageFrame", 1200, 240, 255, 375, "", 5},
    {"colourFrame", ControlKind::Frame, "page", 2280, 240, 1575, 2415, "色設定", -1},
    {"backgroundColour", ControlKind::ColourBox, "colourFrame", 120, 240, 495, 255, "", 6},
    {"backgroundColourCaption", ControlKind::Label, "colourFrame", 720, 240, 495, 255, "背景", -1},
    {"receiveColour", ControlKind::ColourBox, "colourFrame", 120, 600, 495, 255, "", 7},
    {"receiveColourCaption", ControlKind::Label, "colourFrame", 720, 600, 735, 255, "受信", -1},
    {"sendColour", ControlKind::ColourBox, "colourFrame", 120, 960, 495, 255, "", 8},
    {"sendColourCaption", ControlKind::Label, "colourFrame", 720, 960, 495, 255, "送信", -1},
    {"cpuColour", ControlKind::ColourBox, "colourFrame", 120, 1320, 495, 255, "", 9},
    {"cpuColourCaption", ControlKind::Label, "colourFrame", 720, 1320, 495, 255, "CPU", -1},
    {"memoryColour", ControlKind::ColourBox, "colourFrame", 120, 1680, 495, 255, "", 13},
    {"memoryColourCaption", ControlKind::Label, "colourFrame", 720, 1680, 735, 255, "メモリー", -1},
    {"textColour", ControlKind::ColourBox, "colourFrame", 120, 2040, 495, 255, "", 10},
    {"textColourCaption", ControlKind::Label, "colourFrame", 720, 2040, 495, 255, "文字", -1},
    {"positionFrame", ControlKind::Frame, "page", 2280, 2760, 1575, 1215, "表示位置調整", -1},
    {"offsetXCaption", ControlKind::Label, "positionFrame", 240, 360, 495, 255, "横", -1},
    {"offsetXValue", ControlKind::Label, "positionFrame", 750, 360, 435, 255, "", -1},
    {"offsetX", ControlKind::VScroll, "positionFrame", 1200, 240, 255, 375, "", 11},
    {"offsetYCaption", ControlKind::Label, "positionFrame", 240, 840, 495, 255, "縦", -1},
    {"offsetYValue", ControlKind::Label, "positionFrame", 750, 840, 435, 255, "", -1},
    {"offsetY", ControlKind::VScroll, "positionFrame", 1200, 720, 255, 375, "", 12},
};

// Limits of one scroll bar. The name must match a row of kControls, because the lookup that
// applies these limits is not checked for failure.
struct ScrollRange {
    const char* name;
    // The initial value is only a placeholder: Fill sets every bar before the window is shown.
    int min, max, step, initial;
};
constexpr ScrollRange kScrolls[] = {
    {"sendScale", kLowestScalePosition, kAutomaticScalePosition, kScaleStep, kOldScaleTop},
    {"receiveScale", kLowestScalePosition, kAutomaticScalePosition, kScaleStep, kOldScaleTop},
    {"averageSlots", 2, 60, 1, 50},
    {"offsetX", -100, 100, 1, 0},    {"offsetY", -100, 100, 1, 0},
};

// Each colour box and the colour it shows and sets.
struct ColourBoxRole {
    const char* box;
    // A pointer to member, so that one table serves both directions: Fill copies colour to box,
    // Edited copies box to colour.
    std::int32_t StripColours::*colour;
};
constexpr ColourBoxRole kColourBoxes[] = {
    {"backgroundColour", &StripColours::background}, {"receiveColour", &StripColours::receive},
    {"sendColour", &StripColours::send},             {"cpuColour", &StripColours::cpu},
    {"textColour", &StripColours::text},             {"memoryColour", &StripColours::memory},
};

}  // namespace

// An interval that is not in the list shows as the first entry, and OK then stores that entry's
// interval in its place.
std::int16_t IntervalToListIndex(std::int32_t intervalMs) {
    for (std::size_t i = 0; i < kIntervalList.size(); ++i)
        if (kIntervalList[i].ms == intervalMs) return static_cast<std::int16_t>(i);
    return 0;
}

std::int32_t ListIndexToInterval(int listIndex) {
    // Covers -1, a list without a selection, as well as an index past the end; both give an
    // interval of 0.
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= kIntervalList.size()) return 0;
    return kIntervalList[static_cast<std::size_t>(listIndex)].ms;
}

std::string BitRateText(int kiloBytesPerSecond, char decimalMark) {
    const int v = kiloBytesPerSecond;
    if (v < 130) return "( " + std::to_string(v * 8) + "Kbps )";
    // v / 128 exactly: 1/128 is a finite decimal.
    std::string mbps = RoundValue(Decimal(v) * Decimal::Parse("0.0078125"), 1, RoundBias::UpUnlessNextZero).ToString();
    // ToString writes a point, which is swapped for the mark the user's settings call for.
    std::replace(mbps.begin(), mbps.end(), '.', decimalMark);
    return "( " + mbps + "Mbps )";
}

platform::WindowDesc MakeOptionsDialogDesc() {
    platform::WindowDesc d = platform::DialogDesc("options", "Option", 4080, 4680);
    d.centred = true;
    d.defaultButton = "okButton";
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
    for (const char* name : {"sendScaleRate", "receiveScaleRate", "offsetXValue", "offsetYValue"})
        platform::FindControl(d, name)->rightAligned = true;
    for (const ScrollRange& s : kScrolls) {
        auto& c = *platform::FindControl(d, s.name);
        c.min = s.min;
        c.max = s.max;
        c.smallChange = s.step;
        c.largeChange = s.step;
        c.value = s.initial;
    }
    auto& list = *platform::FindControl(d, "intervalList");
    for (const auto& choice : kIntervalList) list.items.emplace_back(choice.text);
    return d;
}

// The toolkit window is created here but not shown. The dialogs and events objects are held by
// reference and must outlive this object.
OptionsDialog::OptionsDialog(platform::Toolkit& toolkit, platform::Dialogs& dialogs, char decimalMark,
                             OptionsEvents& events)
    : dialogs_(dialogs), events_(events), decimalMark_(decimalMark), desc_(MakeOptionsDialogDesc()) {
    window_ = toolkit.CreateWindow(desc_, *this);
}

OptionsDialog::~OptionsDialog() = default;

// Finds a control by its exact name. Throwing on an unknown name makes a mismatch between code and
// table show up at once, instead of as a null pointer later.
platform::Control& OptionsDialog::Control(std::string_view name) {
    for (auto& c : desc_.controls)
        if (c.name == name) return c;
    throw std::logic_error("options dialog has no control " + std::string(name));
}
const platform::Control& OptionsDialog::Control(std::string_view name) const {
    // The cast lets both overloads share one search; the search itself changes nothing.
    return const_cast<OptionsDialog*>(this)->Control(name);
}

// Changes the description only; the caller has to refresh the window afterwards, as Fill and
// ScrollChanged do.
void OptionsDialog::SetCaption(std::string_view name, std::string text) { Control(name).caption = std::move(text); }

void OptionsDialog::Show(const Options& current) {
    if (!loaded_) return;
    // A second call while open ignores the options passed in, so edits the user has not yet
    // confirmed are not overwritten.
    if (opened_) {
        BringToFront();
        return;
    }
    opened_ = true;
    Fill(current);
    window_->Show();
    // Focus starts on Cancel, so a key that presses the focused button straight after opening
    // discards rather than applies.
    window_->SetFocus("cancelButton");
}

void OptionsDialog::BringToFront() {
    if (loaded_ && opened_) window_->BringToFront();
}

void OptionsDialog::Unload() {
    if (!loaded_) return;
    // Cleared before the window goes, so that a callback during Destroy finds the handlers
    // inactive and a repeated Unload does nothing.
    loaded_ = false;
    window_->Destroy();
}

// The layout table carries the Japanese captions, so only another interface language needs
// replacements. Each name in kEnglishCaptions must be a control of this dialog, or SetCaption
// throws.
void OptionsDialog::ChooseLanguage() {
    if (dialogs_.UserInterfaceIsJapanese()) return;
    for (const auto& e : kEnglishCaptions) SetCaption(e.control, std::string(e.caption));
}

void OptionsDialog::Fill(const Options& current) {
    shown_ = current;
    ChooseLanguage();
    // Above the strip, which is top-most itself.
    window_->MakeTopmost();

    SetScroll("sendScale", ScalePosition(current.sendScale));
    SetScroll("receiveScale", ScalePosition(current.receiveScale));
    SetScroll("offsetX", current.offsetX);
    SetScroll("offsetY", current.offsetY);
    Control("intervalList").listIndex = IntervalToListIndex(current.samplingIntervalMs);
    SetScroll("averageSlots", current.averageLastSlot + 1);
    Control("unitKByte").checked = current.ShowsKilobytes();
    Control("unitKbps").checked = !current.ShowsKilobytes();
    for (const auto& role : kColourBoxes) Control(role.box).colour = current.colours.*role.colour;
    window_->Refresh();
}

Options OptionsDialog::Edited() const {
    Options o = shown_;
    o.samplingIntervalMs = ListIndexToInterval(Control("intervalList").listIndex);
    o.unitFactor = static_cast<std::int16_t>(Control("unitKByte").checked ? 1 : 8);
    // The slot count shown is one more than the ring's last slot.
    o.averageLastSlot = static_cast<std::int16_t>(Control("averageSlots").value - 1);
    o.sendScale = ScaleAtPosition(Control("sendScale").value);
    o.receiveScale = ScaleAtPosition(Control("receiveScale").value);
    o.offsetX = static_cast<std::int16_t>(Control("offsetX").value);
    o.offsetY = static_cast<std::int16_t>(Control("offsetY").value);
    for (const auto& role : kColourBoxes) o.colours.*role.colour = Control(role.box).colour;
    return o;
}

// Moves a bar from code and brings its labels up to date in the same call. The name must be one of
// the scroll bars, whose limits were set from kScrolls; for example, an average of 1 sample would
// show as 2.
void OptionsDialog::SetScroll(std::string_view name, int value) {
    auto& c = Control(name);
    // Start-up only loads values within these ranges; anything else is
    // shown, and stored on OK, as the nearest value the bar can take.
    c.value = std::clamp(value, c.min, c.max);
    ScrollChanged(c.name);
}

void OptionsDialog::ScrollChanged(const std::string& name) {
    auto& c = Control(name);
    auto gauge = [&](const char* valueLabel, const char* unitLabel, const char* rateLabel) {
        const std::int32_t scale = ScaleAtPosition(c.value);
        SetCaption(valueLabel, ScaleValueText(scale, decimalMark_));
        // "Auto" is no amount of kilobytes: the unit beside it would read
        // "AutoKByte".
        SetCaption(unitLabel, scale == kAutomaticScale ? "" : kScaleUnitCaption);
        SetCaption(rateLabel, ScaleRateText(scale, decimalMark_));
    };
    if (name == "sendScale")
        gauge("sendScaleValue", "sendScaleUnit", "sendScaleRate");
    else if (name == "receiveScale")
        gauge("receiveScaleValue", "receiveScaleUnit", "receiveScaleRate");
    else if (name == "averageSlots")
        SetCaption("averageSlotsValue", PlainNumber(c.value));
    else if (name == "offsetX")
        SetCaption("offsetXValue", PlainNumber(c.value));
    else if (name == "offsetY")
        SetCaption("offsetYValue", PlainNumber(c.value));
    else
        return;
    window_->Refresh();
}

// The two unit options exclude each other whichever way the backend
// reports the user's choice.
void OptionsDialog::OptionChanged(const std::string& name) {
    const bool first = name == "unitKByte";
    auto& chosen = Control(name);
    // A report that an option was switched off is ignored; acting on it would clear the other
    // option too and leave no unit selected.
    if (!chosen.checked) return;
    Control(first ? "unitKbps" : "unitKByte").checked = false;
    window_->Refresh();
}

// Handles changes that need an immediate answer on screen. The interval list is passed over, as
// its selection is read only when Edited runs.
void OptionsDialog::OnChange(const std::string& control) {
    if (!loaded_) return;
    if (control == "unitKByte" || control == "unitKbps") {
        OptionChanged(control);
    } else {
        // The lookup here may fail without harm: unlike Control, it lets an unknown name be
        // ignored instead of throwing.
        const auto* c = platform::FindControl(desc_, control);
        if (c && c->kind == ControlKind::VScroll) ScrollChanged(control);
    }
}

void OptionsDialog::OnClick(const std::string& control) {
    // A click may still arrive after the window was unloaded, and none of the actions below may
    // run then.
    if (!loaded_) return;
    if (control == "okButton")
        Ok();
    else if (control == "cancelButton")
        Cancel();
    else if (control == "unitKByte" || control == "unitKbps")
        OptionChanged(control);
    else if (std::any_of(std::begin(kColourBoxes), std::end(kColourBoxes),
                         [&](const ColourBoxRole& r) { return control == r.box; }))
        PickInto(control);
}

// A close by the user counts as Cancel and is reported as such; any other reason unloads without
// telling the events object. Either way the window is already destroyed when false is returned.
bool OptionsDialog::OnQueryUnload(platform::CloseReason reason) {
    if (!loaded_) return false;
    if (reason == platform::CloseReason::User)
        Cancel();
    else
        Unload();
    return false;
}

std::int64_t OptionsDialog::PickColour(platform::Window& owner, platform::Colour initial) {
    // The strip's six colours as it showed them at the opening, in the
    // boxes' order, so any of them is one click away.
    std::array<platform::Colour, std::size(kColourBoxes)> stripColours{};
    for (std::size_t i = 0; i < stripColours.size(); ++i) stripColours[i] = shown_.colours.*kColourBoxes[i].colour;
    const std::int64_t chosen = dialogs_.ChooseColour(owner, initial, stripColours);
    if (chosen < 0) return kColourCancelled;
    if (chosen > kWhite) return kColourAboveWhite;
    return chosen;
}

void OptionsDialog::PickInto(const std::string& box) {
    const std::int64_t chosen = PickColour(*window_, Control(box).colour);
    // The colour dialog runs its own loop: End may have unloaded us meanwhile.
    if (!loaded_ || chosen < 0) return;
    Control(box).colour = static_cast<Colour>(chosen);
    window_->Refresh();
}

// The window is hidden first, so it is off the screen while the new options are applied. Edited
// must run before Unload, and the handler must not delete this object, since Unload still uses its
// members afterwards. If the handler itself unloads the dialog, the last call does nothing.
void OptionsDialog::Ok() {
    window_->Hide();
    events_.OnOptionsApplied(Edited());
    Unload();
}

void OptionsDialog::Cancel() {
    // Sent while the dialog still counts as loaded, so here too the handler must leave the object
    // alive for the Unload that follows.
    events_.OnOptionsCancelled();
    Unload();
}

}  // namespace hemu
