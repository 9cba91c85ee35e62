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
// 0x401, the chooser's small icon). The icon reports its mouse events as a
// message to the owner window, so while it is shown the owner is
// subclassed: the tray procedure sees every message first and passes each
// one on to the procedure it replaced.
//
// Both the replaced procedure and the shell that handles the icon's events
// are kept on the subclassed window itself, as window properties, so the
// tray procedure needs nothing outside its window.
class Win32Shell : public platform::Shell {
public:
    static constexpr UINT kTrayIconId = 1;
    static constexpr UINT kTrayMessage = 0x401;

    explicit Win32Shell(HINSTANCE instance);
    // Leaves the window's chain where it can; in any case the tray
    // procedure no longer reaches this shell.
    ~Win32Shell() override;
    Win32Shell(const Win32Shell&) = delete;
    Win32Shell& operator=(const Win32Shell&) = delete;

    bool ShowTrayIcon(platform::Window& owner, const std::string& tooltip) override;
    bool HideTrayIcon(platform::Window& owner) override;
    bool SetTrayTooltip(platform::Window& owner, const std::string& tooltip) override;
    void SetTrayRightPressHandler(std::function<void()> handler) override;
    void BringToFront(platform::Window& window) override;

    // The procedure that stands in front of a subclassed window's own.
    static WNDPROC TrayProcedure() { return &Win32Shell::TrayWindowProc; }

private:
    static LRESULT CALLBACK TrayWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    // Installs the tray procedure once: a second call while it is in the
    // chain changes nothing, so it never becomes its own predecessor.
    void Subclass(HWND owner);
    // Puts the replaced procedure back. Safe when never subclassed and
    // when called twice.
    void Unsubclass(HWND owner);
    bool AddIcon(HWND owner);
    // The icon's image again, sized for the owner's present DPI.
    void LoadIcon(HWND owner);
    // The taskbar came back, or the DPI changed: the icon is put back.
    void RestoreIcon(HWND owner);
    // The tooltip into the record, cut to its 127 characters.
    void CopyTip(NOTIFYICONDATAW& nid) const;

    HINSTANCE instance_;
    UniqueIcon icon_;
    // Sent to every top-level window when the shell (re)starts its taskbar
    // (the icons it showed are gone then) and when the DPI changes.
    UINT taskbarCreated_ = 0;
    std::function<void()> rightPress_;
    // The window whose chain holds the tray procedure, or none.
    HWND subclassed_ = nullptr;
    // The icon the program wants shown, so a restarted taskbar gets it back
    // (also when the first add failed because no taskbar ran yet).
    bool iconWanted_ = false;
    std::string tooltip_;
};

}  // namespace hemu::win32
