#pragma once
// What every toolkit window shares, the strip and the dialogs alike: the
// native window's life, showing, moving and top-most, the window procedure
// that hands each message to the kind of window it belongs to, and the
// description's position kept in step with the window's.
#include "platform/win32/win32.h"

#include <memory>

#include "platform/toolkit.h"

namespace hemu::win32 {

class Win32Toolkit;

class Win32Window : public platform::Window {
public:
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    void Hide() override;
    bool IsVisible() const override;
    void Move(double leftTw, double topTw) override;
    void MakeTopmost() override;
    void Destroy() override;
    void BringToFront() override;

    // nullptr once the native window is gone.
    HWND Handle() const { return hwnd_; }

protected:
    Win32Window(Win32Toolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events);

    // Makes the native window of the toolkit's class with the description's
    // caption; hwnd_ is set from inside, at WM_NCCREATE, so the messages of
    // the creation already reach OnMessage. Call it from the constructor of
    // the kind of window, whose handlers those messages need.
    void Create(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND owner);
    // For the destructor of the kind of window: the native window goes while
    // that kind's handlers and members are still there to see it go.
    void DestroyFromDestructor();

    // The kind's own messages; what it leaves goes to Win32Window's.
    virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // WM_NCDESTROY: the handles the kind keeps of the window's children and
    // owned windows are stale from here.
    virtual void NativeWindowGone() {}

    void CentreOnScreen();
    void StorePosition();
    // Tells the core where the window now is, unless the description
    // already names that pixel.
    void ReportPosition();

    Win32Toolkit& toolkit_;
    platform::WindowDesc& desc_;
    platform::WindowEvents& events_;
    HWND hwnd_ = nullptr;
    // Cleared when this object goes: a call into the core may destroy the
    // window object whose message is being handled.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

private:
    friend class Win32Toolkit;  // registers Proc as the window class's procedure
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
};

}  // namespace hemu::win32
