#pragma once
// The options dialog. It edits a copy of the options and hands it back on
// OK; it never touches the strip, its timers, the averaging history or the
// settings file itself.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/toolkit.h"
#include "platform/ui.h"
#include "settings/settings.h"

namespace hemu {

// The interval list: what each line says and the sampling interval it sets.
struct IntervalChoice {
    std::string_view text;
    std::int32_t ms;
};
inline constexpr std::array<IntervalChoice, 9> kIntervalList{{
    {"0.5seq", 500},
    {"0.7seq", 700},
    {"1seq", 1000},
    {"2seq", 2000},
    {"3seq", 3000},
    {"4seq", 4000},
    {"5seq", 5000},
    {"7seq", 7000},
    {"10seq", 10000},
}};

// The list position whose interval equals intervalMs; 0 for any interval
// the list does not offer.
std::int16_t IntervalToListIndex(std::int32_t intervalMs);
// The interval of a list position; 0 when no position (or none that
// exists) is selected.
std::int32_t ListIndexToInterval(int listIndex);

// A gauge scale in kilobytes per second written as a bit rate: "( 80Kbps )"
// below 130, else megabits with at most one decimal rounded up unless its
// next digit is 0: "( 1.1Mbps )", "( 2Mbps )". `decimalMark` separates the
// decimal.
std::string BitRateText(int kiloBytesPerSecond, char decimalMark);

// The captions the dialog replaces when the user interface is not
// Japanese, in the order they are set.
struct EnglishCaption {
    std::string_view control;
    std::string_view caption;
};
inline constexpr std::array<EnglishCaption, 15> kEnglishCaptions{{
    {"sendScaleCaption", "Sent"},
    {"receiveScaleCaption", "Received"},
    {"intervalFrame", "Interval"},
    {"averageFrame", "sampling"},
    {"colourFrame", "Colors"},
    {"unitFrame", "Unit"},
    {"backgroundColourCaption", "Base"},
    {"receiveColourCaption", "Received"},
    {"sendColourCaption", "Sent"},
    {"cpuColourCaption", "CPU"},
    {"memoryColourCaption", "Memory"},
    {"textColourCaption", "Font"},
    {"positionFrame", "Position"},
    {"offsetXCaption", "Width"},
    {"offsetYCaption", "Height"},
}};

// Sentinels of OptionsDialog::PickColour.
inline constexpr std::int64_t kColourCancelled = -1;
inline constexpr std::int64_t kColourAboveWhite = -2;

// The dialog as designed, with its Japanese captions, before it is filled.
platform::WindowDesc MakeOptionsDialogDesc();

class OptionsEvents {
public:
    virtual ~OptionsEvents() = default;
    // OK, once the dialog has hidden itself; the dialog unloads after.
    virtual void OnOptionsApplied(const Options& edited) = 0;
    // Cancel or the title-bar close; the dialog unloads after.
    virtual void OnOptionsCancelled() = 0;
};

class OptionsDialog : public platform::WindowEvents {
public:
    // Builds the dialog, hidden and not yet filled. `decimalMark` separates
    // the decimals of the bit-rate captions.
    OptionsDialog(platform::Toolkit& toolkit, platform::Dialogs& dialogs, char decimalMark, OptionsEvents& events);
    ~OptionsDialog() override;
    OptionsDialog(const OptionsDialog&) = delete;
    OptionsDialog& operator=(const OptionsDialog&) = delete;

    // The first call chooses the captions, fills every control from
    // `current` and shows the dialog with the focus on Cancel. While the
    // dialog is open a further call only brings it to the front, keeping
    // the user's edits. Nothing happens once it has been unloaded: every
    // opening is a new dialog.
    void Show(const Options& current);
    // Where the first Show centres the dialog: the strip's monitor, in twips.
    void CentreWithin(double leftTw, double topTw, double widthTw, double heightTw);
    void BringToFront();
    // Destroys the window without applying anything. Safe to call again, and
    // from inside a nested loop of the dialog's own handlers (the colour
    // dialog): the object stays valid until its owner drops it, which it
    // must do only outside this object's event handlers.
    void Unload();
    // True from construction until OK, Cancel, the title-bar close or Unload.
    bool Loaded() const { return loaded_; }

    // The options as the controls now show them.
    Options Edited() const;
    // The system colour dialog, modal to `owner`, opened on `initial` with
    // the strip's six colours as its custom colours: the chosen colour, or
    // kColourCancelled, or kColourAboveWhite for a result beyond 0xFFFFFF.
    std::int64_t PickColour(platform::Window& owner, platform::Colour initial);

    platform::WindowDesc& Desc() { return desc_; }
    const platform::WindowDesc& Desc() const { return desc_; }
    platform::Window& Window() { return *window_; }
    platform::Control& Control(std::string_view name);
    const platform::Control& Control(std::string_view name) const;

    void OnClick(const std::string& control) override;
    void OnChange(const std::string& control) override;
    // The title-bar close acts as Cancel, so the placement timer never stays
    // stopped; any other close just unloads. Always lets the close go ahead.
    bool OnQueryUnload(platform::CloseReason reason) override;

private:
    void Fill(const Options& current);
    void ChooseLanguage();
    // Sets a scroll bar in code, kept within its range, and runs its change
    // handler as a user's change would.
    void SetScroll(std::string_view name, int value);
    void ScrollChanged(const std::string& name);
    void OptionChanged(const std::string& name);
    void PickInto(const std::string& box);
    void Ok();
    void Cancel();
    void SetCaption(std::string_view name, std::string text);

    platform::Dialogs& dialogs_;
    OptionsEvents& events_;
    char decimalMark_;
    platform::WindowDesc desc_;
    std::unique_ptr<platform::Window> window_;
    // What Show filled the controls from; Edited starts from it.
    Options shown_;
    bool loaded_ = true;
    bool opened_ = false;
};

}  // namespace hemu
