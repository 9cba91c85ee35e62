#pragma once
#include <functional>
#include <string>

#include "platform/shell.h"
#include "platform/win32/handles.h"
#include "platform/win32/win32.h"
// After windows.h, which it needs.
#include <shellapi.h>

namespace hemu::win32 {

// The notification-area icon (id 1 on the owner window, callback message
// 0x401, the chooser's small icon) and the subclassing that lets the owner
// see the icon's callback.
//
// The replaced procedure is kept on the subclassed window itself, as a
// window property, so the tray procedure always finds its own window's
// predecessor. The right-press handler and the tooltip belong to the one
// Win32Shell of the process, which the tray procedure reaches through a
// static pointer; with no Win32Shell alive it only passes messages on.
class Win32Shell : public platform::Shell {
public:
    static constexpr UINT kTrayIconId = 1;
    static constexpr UINT kTrayMessage = 0x401;

    explicit Win32Shell(HINSTANCE instance);
    ~Win32Shell() override;
    Win32Shell(const Win32Shell&) = delete;
    Win32Shell& operator=(const Win32Shell&) = delete;

    bool NotifyIconAdd(platform::Window& owner, const std::string& tooltip) override;
    bool NotifyIconDelete(platform::Window& owner) override;
    bool NotifyIconSetTooltip(platform::Window& owner, const std::string& tooltip) override;
    platform::WindowProc TrayProc() const override;
    platform::WindowProc SetWindowProc(platform::Window& owner, platform::WindowProc proc) override;
    void SetTrayRightPressHandler(std::function<void()> handler) override;
    void SetForegroundWindow(platform::Window& window) override;

private:
    static LRESULT CALLBACK TrayWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    bool AddIcon(HWND owner);
    // The tooltip into the record, cut to its 127 characters.
    void CopyTip(NOTIFYICONDATAW& nid) const;

    static Win32Shell* current_;

    HINSTANCE instance_;
    UniqueIcon icon_;
    // Sent to every top-level window when the shell (re)starts its taskbar;
    // the icons it showed are gone then.
    UINT taskbarCreated_ = 0;
    std::function<void()> rightPress_;
    // The icon the program wants shown, so a restarted taskbar gets it back
    // (also when the first add failed because no taskbar ran yet).
    bool iconWanted_ = false;
    std::string tooltip_;
};

}  // namespace hemu::win32
