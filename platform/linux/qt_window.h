#pragma once
// The core's window: one of the windows a description can ask for, the
// strip, a dialog or a normal window, behind the platform's window interface. Placement,
// showing and the window-manager states are decided here for both.
#include <QWidget>
#include <memory>
#include <string>

#include "platform/linux/qt_dialog_widget.h"
#include "platform/linux/qt_framed_widget.h"
#include "platform/linux/qt_strip.h"
#include "platform/toolkit.h"

namespace hemu::qt {

class QtToolkit;

class QtWindow : public platform::Window {
public:
    QtWindow(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events);
    ~QtWindow() override;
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

    // A dialog's or a normal window's widget; nullptr for the strip, which
    // is a bare window, and once destroyed.
    QWidget* Widget() const {
        if (framed_) return framed_.get();
        return dialog_.get();
    }
    // The window on the screen, of any kind; nullptr once destroyed.
    QWindow* Handle() const;
    // Its window system's id, made if need be; 0 once destroyed.
    WId NativeId() const;

private:
    void ShowStrip();
    void MoveStrip(int x, int y);

    QtToolkit& toolkit_;
    platform::WindowDesc& desc_;
    // One of the three, by the description's kind.
    std::unique_ptr<QtStrip> strip_;
    std::unique_ptr<DialogWidget> dialog_;
    std::unique_ptr<FramedWidget> framed_;
    // A centred window is placed when it is first shown.
    bool placed_ = false;
};

}  // namespace hemu::qt
