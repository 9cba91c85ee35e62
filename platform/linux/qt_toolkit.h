#pragma once
// The window toolkit on Qt 6 Widgets.
#include <QFont>
#include <QPoint>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/pixels.h"
#include "platform/linux/unique_fd.h"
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
    // From a left press: the window manager moves the window with the
    // pointer, or, where it cannot, the window follows the pointer itself
    // until the button is released.
    void BeginDrag();
    // The core placed the window: its description holds the position again.
    void EndFollowing() { following_ = false; }
    // Asks for a paint unless the picture would be the one last asked for:
    // most samples of an idle machine draw the same strip again.
    void Repaint();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    PixelScale Scale() const;
    const platform::Element* ImageAt(QPoint p) const;
    // Whether a left press ends a double-click; remembers it otherwise.
    bool SecondLeftPress(const QMouseEvent& e);
    void UpdatePointer();

    // What one paint draws, down to the texts, to tell a repeat.
    struct Picture {
        struct Op {
            DrawOp op;
            std::string text;
        };
        std::vector<Op> ops;
        platform::Colour background = 0;
        QSize size;
        bool operator==(const Picture& other) const;
    };
    Picture CurrentPicture() const;

    QtToolkit& toolkit_;
    platform::WindowDesc& desc_;
    platform::WindowEvents& events_;
    QFont font_;
    std::optional<Picture> requested_;
    // Where the pointer is while it is over the window, so that a changed
    // description can update the pointer shape without asking the server.
    std::optional<QPoint> pointerPos_;
    bool crosshair_ = false;
    // Where the last press was, on the screen: the start of a drag.
    QPoint pressGlobal_;
    // The time and screen position of a left press that may begin a
    // double-click.
    std::optional<std::pair<quint64, QPoint>> lastLeftPress_;
    // A drag moves the window without the core: its description follows
    // the real position until the core places the window again.
    bool following_ = false;
    // The window manager was asked to move the window, from here.
    bool systemMove_ = false;
    QPoint dragFrom_;
    // The pointer's offset from the window's corner during a drag that the
    // window manager does not run.
    std::optional<QPoint> manualDrag_;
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
    // Puts the keyboard focus on the control the core asked for, else on
    // the first control of the focus order.
    void FocusFirst();
    // Gives a control the keyboard focus now, and again when the window is
    // shown.
    void FocusControl(const std::string& name);
    // Once, before the window is first shown: makes the text smaller where
    // a caption would not fit its box in the face this system draws with.
    void FitText();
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
    void OptionClicked(const std::string& name);

    QtToolkit& toolkit_;
    platform::WindowDesc& desc_;
    platform::WindowEvents& events_;
    std::map<std::string, QWidget*> controls_;
    // The list lines each drop-down list shows, to rebuild only on a change.
    std::map<std::string, std::vector<std::string>> shownItems_;
    std::string wantedFocus_;
    bool fitted_ = false;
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
    void BringToFront() override;
    void SetFocus(const std::string& control) override;
    void BeginDrag() override;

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
    // A centred window is placed when it is first shown.
    bool placed_ = false;
};

class QtTimer;

// The timers whose ticks are held back, and what says whether they may be.
struct SettledTimers {
    // True when the program hears of every change that a held-back tick
    // could see; without it no timer settles.
    std::function<bool()> quiet;
    std::vector<QtTimer*> held;
    void WakeAll();
    void Forget(QtTimer* timer);
};

class QtTimer : public platform::Timer {
public:
    QtTimer(std::function<void()> onTick, std::shared_ptr<SettledTimers> settled);
    ~QtTimer() override;
    QtTimer(const QtTimer&) = delete;
    QtTimer& operator=(const QtTimer&) = delete;
    void SetInterval(std::int32_t ms) override;
    std::int32_t Interval() const override { return interval_; }
    // Stops the ticks until Wake(), when the program can tell that nothing
    // they look at will change before then.
    void Settle() override;
    // Ticks again, the first one a whole interval from now.
    void Wake();

private:
    QTimer timer_;
    std::int32_t interval_ = 0;
    bool held_ = false;
    std::shared_ptr<SettledTimers> settled_;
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
    void SetEndSessionHandler(std::function<void()> handler) override;

    // Turns SIGTERM, SIGINT and SIGHUP, and the session manager's request
    // to save at the end of the session, into one call of the end-session
    // handler on the UI thread. Call once, after the application object
    // exists.
    void CatchEndOfSession();

    PixelScale Scale() const { return {TwipsPerPixelX(), TwipsPerPixelY()}; }

    // Lets a settled timer stop ticking while `quiet` holds. It ticks again
    // after WakeTimers(), or after an event on one of the program's windows
    // that could change what its tick looks at (a move, a map, the pointer,
    // a key, activation). The caller calls WakeTimers() whenever something
    // outside the program that `quiet` vouches for may have changed.
    void HoldSettledTimers(std::function<bool()> quiet);
    void WakeTimers();

private:
    void EndSession();

    std::shared_ptr<SettledTimers> settled_ = std::make_shared<SettledTimers>();
    std::unique_ptr<QObject> wakeFilter_;
    std::function<void()> endSession_;
    posix::UniqueFd signalRead_;
    std::unique_ptr<QSocketNotifier> signalNotifier_;
    int processing_ = 0;
    bool quitting_ = false;
    bool ended_ = false;
};

// The program's icon (32 and 16 pixels).
QIcon ProgramIcon();

}  // namespace hemu::qt
