#pragma once
// The core's window: one of the widgets a description can ask for, the
// strip's, a dialog's or a normal window's, behind the platform's window interface. Placement,
// showing and the window-manager states are decided here for both.
#include <QWidget>
#include <memory>
#include <string>

#include "platform/linux/qt_desc_widget.h"
#include "platform/linux/qt_dialog_widget.h"
#include "platform/linux/qt_framed_widget.h"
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

    // nullptr once destroyed.
    QWidget* Widget() const {
        if (strip_) return strip_.get();
        if (framed_) return framed_.get();
        return dialog_.get();
    }

private:
    QtToolkit& toolkit_;
    platform::WindowDesc& desc_;
    // One of the three, by the description's kind.
    std::unique_ptr<DescWidget> strip_;
    std::unique_ptr<DialogWidget> dialog_;
    std::unique_ptr<FramedWidget> framed_;
    // A centred window is placed when it is first shown.
    bool placed_ = false;
};

}  // namespace hemu::qt
