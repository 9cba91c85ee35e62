#pragma once
// The window toolkit on Qt 6 Widgets.
#include <QFont>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/pixels.h"
#include "platform/toolkit.h"

namespace hemu::qt {

class QtToolkit;

// Draws a window description and turns mouse input on its image elements
// into events. Nothing else on it reacts to the mouse.
class DescWidget : public QWidget {
public:
    DescWidget(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events);
    // Follows the description: size, title and pointer shape.
    void Sync();
    // Hides the window and deletes it: now, or once its own handler has
    // returned when the core unloads a window from one of its events. From
    // here on the description and the events may be gone and are not touched.
    void Dispose();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    PixelScale Scale() const;
    const platform::Element* ImageAt(QPoint p) const;
    void UpdatePointer();

    QtToolkit& toolkit_;
    platform::WindowDesc& desc_;
    platform::WindowEvents& events_;
    QFont font_;
    // Where the pointer is while it is over the window, so that a changed
    // description can update the pointer shape without asking the server.
    std::optional<QPoint> pointerPos_;
    bool crosshair_ = false;
    int dispatching_ = 0;
    bool disposed_ = false;
};

// A dialog description: a fixed-size top-level window with a caption and a
// close button, and its controls as native widgets.
class DialogWidget : public QWidget {
public:
    DialogWidget(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events);
    // Follows the description: title, captions, list lines and positions.
    void Sync();
    // Puts the keyboard focus on the first control of the focus order.
    void FocusFirst();
    // As DescWidget::Dispose.
    void Dispose();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // Runs one event into the core, counting it so a dispose from inside
    // it defers the delete until the handler has returned.
    template <typename F>
    void Dispatch(F&& f);
    void Build();

    QtToolkit& toolkit_;
    platform::WindowDesc& desc_;
    platform::WindowEvents& events_;
    std::map<std::string, QWidget*> controls_;
    // The list lines each drop-down list shows, to rebuild only on a change.
    std::map<std::string, std::vector<std::string>> shownItems_;
    int dispatching_ = 0;
    bool disposed_ = false;
};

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

    // nullptr once destroyed.
    QWidget* Widget() const {
        return strip_ ? static_cast<QWidget*>(strip_.get()) : static_cast<QWidget*>(dialog_.get());
    }

private:
    QtToolkit& toolkit_;
    platform::WindowDesc& desc_;
    // One of the two, by the description's kind.
    std::unique_ptr<DescWidget> strip_;
    std::unique_ptr<DialogWidget> dialog_;
};

class QtTimer : public platform::Timer {
public:
    explicit QtTimer(std::function<void()> onTick);
    void SetInterval(std::int32_t ms) override;
    std::int32_t Interval() const override { return interval_; }

private:
    QTimer timer_;
    std::int32_t interval_ = 0;
};

class QtToolkit : public platform::Toolkit {
public:
    std::unique_ptr<platform::Window> CreateWindow(platform::WindowDesc& desc,
                                                   platform::WindowEvents& events) override;
    std::unique_ptr<platform::Timer> CreateTimer(std::function<void()> onTick) override;
    std::string PopupMenu(const platform::MenuDesc& menu, platform::Window& owner) override;
    void ProcessPendingEvents() override;
    void ShowError(std::string_view caption, std::string_view text) override;
    double TwipsPerPixelX() const override;
    double TwipsPerPixelY() const override;
    void Quit(int status) override;

    PixelScale Scale() const { return {TwipsPerPixelX(), TwipsPerPixelY()}; }
};

// The program's icon (32 and 16 pixels).
QIcon ProgramIcon();

}  // namespace hemu::qt
