#pragma once
// A normal window drawn from its element list: an overlapped frame the user
// sizes, a taskbar button with the program icon. It tells the core its
// client size and the pointer over it, and draws one drawing unit to one
// pixel, so the core's layout is the screen's own at every DPI.
#include "platform/win32/win32.h"

#include "platform/win32/handles.h"
#include "platform/win32/win32_window.h"

namespace hemu::win32 {

class Win32FramedWindow final : public Win32Window {
public:
    Win32FramedWindow(Win32Toolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events);
    ~Win32FramedWindow() override;

    void Refresh() override;
    void Show() override;

private:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void ReportSize();
    void Paint();
    // The description's face at the screen's DPI, made again when that
    // changes.
    void ChooseFont();
    void Press(LPARAM lp, platform::MouseButton button);
    void PointerMoved(LPARAM lp);
    // The outer size of a client area of the description's twips.
    SIZE OuterSize(double widthTw, double heightTw) const;

    UniqueFont font_;
    int fontDpi_ = 0;
    platform::ClientSize reported_{};
    // A leave is asked for with each entry of the pointer.
    bool trackingLeave_ = false;
};

}  // namespace hemu::win32
