#pragma once
// A window drawn from its element list, as the strip is: every window that
// is not a dialog. It paints off screen, reports presses on its images,
// drags itself from a press, shows the images' tool tips, and picks a font
// its texts fit.
#include "platform/win32/win32.h"

#include <map>
#include <string>
#include <vector>

#include "common/pixels.h"
#include "platform/win32/handles.h"
#include "platform/win32/win32_window.h"

namespace hemu::win32 {

class Win32StripWindow final : public Win32Window {
public:
    Win32StripWindow(Win32Toolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events);
    ~Win32StripWindow() override;

    void Refresh() override;
    void Show() override;
    void BeginDrag() override;

private:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void NativeWindowGone() override;
    void Paint();
    void MouseDown(LPARAM lp, platform::MouseButton button);
    void DoubleClick(LPARAM lp);
    const platform::Element* ImageAt(int x, int y) const;
    void ChooseFont();
    // What Paint draws: the 96-dpi picture enlarged to the screen's DPI.
    std::vector<hemu::DrawOp> DrawList() const;
    void SyncToolTips();
    void SystemMove();
    // A press that BeginDrag turned into a drag, until the pointer moves
    // past the drag distance; true when the message was the drag's.
    bool PendingDrag(UINT msg, WPARAM wp);

    // Owned by hwnd_ as a window, so Windows destroys it with the owner.
    HWND tooltip_ = nullptr;
    std::map<UINT_PTR, std::wstring> tips_;  // by element index
    UniqueFont font_;                        // the texts'
    bool dragPending_ = false;
    POINT dragFrom_{};  // screen pixels of the press
};

}  // namespace hemu::win32
