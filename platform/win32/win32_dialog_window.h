#pragma once
// A dialog: a fixed frame owned by the toolkit's hidden window, holding
// child controls realised from the description's controls and kept in step
// with it, with keyboard focus that comes back where it was and fonts that
// fall back to a Japanese face for Japanese captions.
//
// Its members are defined in three files by concern: the window and its
// messages (win32_dialog_window.cpp), the child controls
// (win32_dialog_controls.cpp) and the fonts (win32_dialog_fonts.cpp).
#include "platform/win32/win32.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/win32_font_choice.h"
#include "platform/win32/win32_window.h"

namespace hemu::win32 {

class Win32DialogWindow final : public Win32Window {
public:
    // Sent by the toolkit's dialog-key routing when the keyboard may have
    // moved within the dialog: the default button's look follows it.
    static constexpr UINT kFocusMovedMessage = WM_APP + 1;

    Win32DialogWindow(Win32Toolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events);
    ~Win32DialogWindow() override;

    void Refresh() override;
    void Show() override;
    void Hide() override;
    void SetFocus(const std::string& control) override;

private:
    struct ControlWindow {
        HWND hwnd = nullptr;    // a child: destroyed with hwnd_
        std::size_t index = 0;  // into desc_.controls
        // What the child shows, as last set: Refresh changes only what the
        // description changed, so it fires nothing and keeps selections.
        std::vector<std::string> items;
        std::string caption;
        int value = 0, min = 0, max = 0;
        bool checked = false;
        platform::Colour colour = -1;
        bool rightAligned = false;
        bool synced = false;  // false until the first SyncControls
        UniqueBrush brush;    // a read-only text's background
        // A label with a font of its own.
        std::unique_ptr<FontChoice> ownFont;
        HFONT font = nullptr;  // as last given to the child
    };

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void NativeWindowGone() override;
    void Paint();

    // win32_dialog_controls.cpp
    void CreateControls();
    void SyncControls();
    // One control kind each, brought in step with its description; true
    // when the text it shows changed, so the fonts are fitted again.
    bool SyncCaption(ControlWindow& cw, const platform::Control& c);
    bool SyncLabel(ControlWindow& cw, const platform::Control& c);
    bool SyncReadOnlyText(ControlWindow& cw, const platform::Control& c, bool first);
    bool SyncDropDownList(ControlWindow& cw, const platform::Control& c);
    void SyncVScroll(ControlWindow& cw, const platform::Control& c, bool first);
    void SyncColourBox(ControlWindow& cw, const platform::Control& c, bool first);
    // Check marks from the description; Tab reaches a group of options
    // only at its checked one.
    void SyncOptions();
    // The control's top-left corner in the dialog's client area, in twips,
    // through the frames it sits in.
    void ControlPlace(std::size_t index, double& leftTw, double& topTw) const;
    bool ControlShown(std::size_t index) const;
    ControlWindow* FindChild(HWND hwnd);
    static bool IsOption(const platform::Control& c);

    // The controls' messages.
    void ControlCommand(WPARAM wp, LPARAM lp);
    void ControlScroll(WPARAM wp, LPARAM lp);
    LRESULT ControlColour(HDC dc, HWND control);
    void DrawPicture(const DRAWITEMSTRUCT& item);

    // win32_dialog_fonts.cpp
    void ChooseDialogFont(HDC dc);
    std::unique_ptr<FontChoice> LabelFont(HDC dc, const platform::Control& label) const;
    void SyncFonts();
    // With the described face missing, a substitute a pixel smaller at a
    // time (to three quarters) until every label's text fits its box.
    void FitDialogFont();
    static void FitFont(FontChoice& font, HDC dc, const std::vector<const ControlWindow*>& labels);
    // The title once more, as a line in the margin above the controls,
    // when the title bar's font has no glyphs for it: the frame is the
    // system's (or the window manager's), so its text stays as it is for
    // the taskbar and screen readers, and the user still reads the title.
    void ChooseHeading(HDC dc);

    void RestoreFocus();
    void FocusFirstControl();
    // The button Enter presses now: the push button with the keyboard, or
    // else the description's default button; nullptr for none.
    HWND DefaultButton() const;
    // Gives that button the default button's heavier frame, and takes it
    // from the others.
    void MarkDefaultButton();

    FontChoice dialogFont_;
    FontChoice headingFont_;
    HFONT headingFace_ = nullptr;  // one of headingFont_'s; none: no heading
    RECT headingBox_{};            // in client pixels
    std::vector<ControlWindow> controls_;
    UniqueBrush background_;  // behind the dialog's labels
    // The program's icon for a picture, at the screen's scale; made on the
    // first draw.
    UniqueIcon pictureIcon_;
    bool fitted_ = false;     // FitDialogFont ran (at the first Show)
    // Where the keyboard was when the dialog lost the activation.
    HWND lastFocus_ = nullptr;
};

}  // namespace hemu::win32
