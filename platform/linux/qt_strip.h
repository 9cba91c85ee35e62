#pragma once
// The strip's window: paints a window description and turns the mouse on
// its images into the core's events. Dragging and double-clicks are handled
// here because the window manager's move takes the pointer from Qt.
//
// A bare window, not a widget: a widget reads the window manager's frame
// extents back from the server after every move of its window, a round
// trip on each step of the strip following the active window, and the
// strip has no frame. It paints into its own backing store when a sample
// changes the picture, rather than through Qt's deferred update, which
// would wake the program again a few milliseconds after each sample.
#include <QFont>
#include <QPoint>
#include <QBackingStore>
#include <QWindow>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>
#include <utility>

#include "common/pixels.h"
#include "platform/linux/qt_dispose_guard.h"
#include "platform/linux/qt_paint.h"
#include "platform/toolkit.h"

namespace hemu::qt {

class QtToolkit;

// Draws a window description and turns mouse input on its image elements
// into events. Nothing else on it reacts to the mouse.
class QtStrip : public QWindow {
    Q_OBJECT

public:
    QtStrip(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events);
    // The strip of this program with that native window, if any.
    static const QtStrip* Find(WId id);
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
    // Where the description puts the window, in Qt's pixels; where the
    // window system put it may differ (a Wayland compositor's own choice).
    QPoint DescribedPlace() const;
    // Paints unless the picture would be the one last painted: most
    // samples of an idle machine draw the same strip again.
    void Repaint();
    // The readings as a screen reader tells them.
    const QString& Readings() const { return readings_; }
    // A bare window has no interface for screen readers unless it names one.
    QAccessibleInterface* accessibleRoot() const override;

protected:
    void exposeEvent(QExposeEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    PixelScale Scale() const;
    // Paints the description into the backing store and sends it to the
    // screen, now: a sample's paint costs no wake-up of its own.
    void PaintNow();
    const platform::Element* ImageAt(QPoint p) const;
    // Whether a left press ends a double-click; remembers it otherwise.
    bool SecondLeftPress(const QMouseEvent& e);
    void PointerAt(std::optional<QPoint> p);
    void UpdatePointer();
    // The image's tool tip follows the pointer: shown once it rests on an
    // image that has one, gone when it leaves that image.
    void FollowToolTip();
    void ShowToolTip();
    void HideToolTip();

    QtToolkit& toolkit_;
    platform::WindowDesc& desc_;
    platform::WindowEvents& events_;
    QFont font_;
    QString readings_;
    QBackingStore backingStore_;
    std::optional<StripPicture> painted_;
    // Where the pointer is while it is over the window, so that a changed
    // description can update the pointer shape without asking the server.
    std::optional<QPoint> pointerPos_;
    bool crosshair_ = false;
    // The pointer's rest before an image's tool tip shows.
    QTimer toolTipDelay_;
    // The image whose tool tip is shown.
    std::optional<std::string> toolTipOf_;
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
    DisposeGuard guard_;
};

}  // namespace hemu::qt
