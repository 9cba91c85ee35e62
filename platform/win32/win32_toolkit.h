#pragma once
// The window toolkit on raw Win32: windows realised from their descriptions
// and painted with GDI, timers, the popup menu and message boxes.
#include "platform/win32/win32.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/pixels.h"
#include "platform/toolkit.h"
#include "platform/win32/handles.h"

namespace hemu::win32 {

class Win32Toolkit;

class Win32Window : public platform::Window {
public:
    Win32Window(Win32Toolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    void Refresh() override;
    void Show() override;
    void Hide() override;
    bool IsVisible() const override;
    void Move(double leftTw, double topTw) override;
    void MakeTopmost() override;
    void Destroy() override;
    void BringToFront() override;
    void SetFocus(const std::string& control) override;
    void BeginDrag() override;

    // nullptr once the native window is gone.
    HWND Handle() const { return hwnd_; }

private:
    friend class Win32Toolkit;  // registers Proc as the window class's procedure
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    void Paint();
    void Draw(HDC dc, int width, int height);
    void MouseDown(LPARAM lp, platform::MouseButton button);
    void DoubleClick(LPARAM lp);
    const platform::Element* ImageAt(int x, int y) const;
    void ChooseFont();
    void SyncToolTips();
    // Dialogs: child controls realised from desc_.controls.
    void CreateControls();
    void SyncControls();
    void ControlCommand(WPARAM wp, LPARAM lp);
    void ControlScroll(WPARAM wp, LPARAM lp);
    LRESULT ControlColour(HDC dc, HWND control);
    void DrawPicture(const DRAWITEMSTRUCT& item);
    // Check marks from the description; Tab reaches a group of options
    // only at its checked one.
    void SyncOptions();
    void SyncFonts();
    // With the described face missing, a substitute a pixel smaller at a
    // time (to three quarters) until every label's text fits its box.
    void FitDialogFont();
    // The control's top-left corner in the dialog's client area, in twips,
    // through the frames it sits in.
    void ControlPlace(std::size_t index, double& leftTw, double& topTw) const;
    bool ControlShown(std::size_t index) const;
    void RestoreFocus();
    void FocusFirstControl();
    void CentreOnScreen();
    void StorePosition();
    // The description's position from the window's, unless it already
    // names the same pixel.
    void FollowPosition();
    void SystemMove();
    // A press that BeginDrag turned into a drag, until the pointer moves
    // past the drag distance; true when the message was the drag's.
    bool PendingDrag(UINT msg, WPARAM wp);

    // A face as described, or, when it lacks glyphs the captions use (a
    // Latin face and Japanese captions), one that has them.
    struct FontChoice {
        UniqueFont preferred;
        UniqueFont fallback;
        bool exact = false;  // `preferred` is the described face itself
        HFONT For(HDC dc, const std::wstring& text);
        void Reset(HFONT f) {
            preferred.Reset(f);
            fallback.Reset();
        }
    };

    struct ControlWindow {
        HWND hwnd = nullptr;   // a child: destroyed with hwnd_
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
        UniqueBrush brush;  // a read-only text's background
        // A label with a font of its own.
        std::unique_ptr<FontChoice> ownFont;
        HFONT font = nullptr;  // as last given to the child
    };
    ControlWindow* FindChild(HWND hwnd);
    static void FitFont(FontChoice& font, HDC dc, const std::vector<const ControlWindow*>& labels);

    Win32Toolkit& toolkit_;
    platform::WindowDesc& desc_;
    platform::WindowEvents& events_;
    HWND hwnd_ = nullptr;
    // Owned by hwnd_ as a window, so Windows destroys it with the owner.
    HWND tooltip_ = nullptr;
    std::map<UINT_PTR, std::wstring> tips_;  // by element index
    UniqueFont font_;  // the strip's text
    FontChoice dialogFont_;
    std::vector<ControlWindow> controls_;
    UniqueBrush background_;  // behind the dialog's labels
    bool fitted_ = false;     // FitDialogFont ran (at the first Show)
    bool dragPending_ = false;
    POINT dragFrom_{};  // screen pixels of the press
    // Where the keyboard was when the dialog lost the activation.
    HWND lastFocus_ = nullptr;
    // Cleared when this object goes: a call into the core may destroy the
    // window object whose message is being handled.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class Win32Timer : public platform::Timer {
public:
    Win32Timer(Win32Toolkit& toolkit, UINT_PTR id, std::function<void()> onTick);
    ~Win32Timer() override;
    Win32Timer(const Win32Timer&) = delete;
    Win32Timer& operator=(const Win32Timer&) = delete;

    void SetInterval(std::int32_t ms) override;
    std::int32_t Interval() const override { return interval_; }
    void Tick();

private:
    Win32Toolkit& toolkit_;
    UINT_PTR id_;
    std::function<void()> onTick_;
    std::int32_t interval_ = 0;
};

class Win32Toolkit : public platform::Toolkit {
public:
    explicit Win32Toolkit(HINSTANCE instance);
    ~Win32Toolkit() override;
    Win32Toolkit(const Win32Toolkit&) = delete;
    Win32Toolkit& operator=(const Win32Toolkit&) = delete;

    std::unique_ptr<platform::Window> CreateWindow(platform::WindowDesc& desc,
                                                   platform::WindowEvents& events) override;
    std::unique_ptr<platform::Timer> CreateTimer(std::function<void()> onTick) override;
    std::string PopupMenu(const platform::MenuDesc& menu, platform::Window& owner) override;
    void ProcessPendingEvents() override;
    void ShowError(std::string_view caption, std::string_view text) override;
    double TwipsPerPixelX() const override { return scale_.twipsPerPixelX; }
    double TwipsPerPixelY() const override { return scale_.twipsPerPixelY; }
    void Quit(int status) override;
    void SetEndSessionHandler(std::function<void()> handler) override { endSession_ = std::move(handler); }

    HINSTANCE Instance() const { return instance_; }
    PixelScale Scale() const { return scale_; }
    int DpiY() const { return dpiY_; }
    HWND TimerWindow() const { return timerWindow_.Get(); }
    // Keyboard navigation inside dialogs (Tab between controls); true when
    // the message was handled and must not be dispatched.
    bool DialogMessage(MSG& msg);

    // The hidden window that owns every dialog, so that none gets a
    // taskbar button; made on first use.
    HWND DialogOwner();

    static constexpr const wchar_t* kWindowClass = L"Hemu.Window";
    // A dialog's clickable colour box.
    static constexpr const wchar_t* kColourBoxClass = L"Hemu.ColourBox";

private:
    friend class Win32Window;
    friend class Win32Timer;
    static LRESULT CALLBACK TimerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void WindowCreated() { ++liveWindows_; }
    void DialogCreated(HWND hwnd) { dialogs_.push_back(hwnd); }
    void DialogDestroyed(HWND hwnd) { std::erase(dialogs_, hwnd); }
    // The program ends when its last window is gone.
    void WindowDestroyed();
    void ForgetTimer(UINT_PTR id) { timers_.erase(id); }
    // The session ends once the window procedure returns from
    // WM_ENDSESSION: the handler saves, and the process leaves with 0.
    void EndSession();
    HICON ProgramIcon() const { return programIcon_; }

    HINSTANCE instance_;
    int dpiX_ = 96;
    int dpiY_ = 96;
    PixelScale scale_;
    UniqueHwnd timerWindow_;
    UniqueHwnd dialogOwner_;
    std::vector<HWND> dialogs_;
    std::map<UINT_PTR, Win32Timer*> timers_;
    UINT_PTR nextTimerId_ = 1;
    int liveWindows_ = 0;
    std::function<void()> endSession_;
    bool sessionEnding_ = false;
    HICON programIcon_ = nullptr;  // shared: never destroyed
};

}  // namespace hemu::win32
