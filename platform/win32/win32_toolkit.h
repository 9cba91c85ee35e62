#pragma once
// The window toolkit on raw Win32: the toolkit object that registers the
// window classes, makes the windows (a strip or a dialog, by description)
// and the timers, routes the keyboard inside dialogs, shows the popup menu
// and message boxes, and ends the process with the session.
#include "platform/win32/win32.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/pixels.h"
#include "platform/toolkit.h"
#include "platform/win32/handles.h"
// What it hands out, for the callers that need a window's handle.
#include "platform/win32/win32_timer.h"
#include "platform/win32/win32_window.h"

namespace hemu::win32 {

class Win32PopupMenu;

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
    void ReportAtExit(std::string_view caption, std::string_view text, bool sessionEnding) override;
    double TwipsPerPixelX() const override { return scale_.twipsPerPixelX; }
    double TwipsPerPixelY() const override { return scale_.twipsPerPixelY; }
    void Quit(int status) override;
    void SetEndSessionHandler(std::function<void()> handler) override { endSession_ = std::move(handler); }

    HINSTANCE Instance() const { return instance_; }
    PixelScale Scale() const { return scale_; }
    int DpiY() const { return dpiY_; }
    HWND TimerWindow() const { return timerWindow_.Get(); }
    // The dialog keys (Tab between controls, Enter, Escape); true when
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
    friend class Win32DialogWindow;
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
    // The popup menu being shown, whose owner window passes on the
    // questions about the entries it draws itself; nullptr when none.
    const Win32PopupMenu* OpenMenu() const { return openMenu_; }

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
    Win32PopupMenu* openMenu_ = nullptr;
};

}  // namespace hemu::win32
