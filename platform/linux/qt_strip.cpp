// The strip's drawing, pointer shape, tool tips, clicks and drags. The
// picture is compared with the last one painted, so an unchanged sample
// costs no paint.

#include "platform/linux/qt_strip.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QStyleHints>
#include <QToolTip>
#include <cmath>
#include <utility>

#include "platform/linux/qt_convert.h"
#include "platform/linux/qt_fonts.h"
#include "platform/linux/qt_paint.h"
#include "platform/linux/qt_toolkit.h"
#include "platform/linux/x11_state.h"

namespace hemu::qt {
namespace {

std::optional<platform::MouseButton> ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return platform::MouseButton::Left;
        case Qt::RightButton:
            return platform::MouseButton::Right;
        case Qt::MiddleButton:
            return platform::MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

// How long the pointer rests on an image before its tool tip shows, as
// Qt's widgets wait.
constexpr int kToolTipDelayMs = 700;

}  // namespace

QtStrip::QtStrip(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events)
    : toolkit_(toolkit), desc_(desc), events_(events), backingStore_(this) {
    setSurfaceType(QSurface::RasterSurface);
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    // Reappearing (the placement timer hides and shows the strip) must not
    // take the keyboard from the window the user works in. Qt's window
    // system code reads this property when the window is mapped.
    setProperty("_q_showWithoutActivating", true);
    setIcon(ProgramIcon());
    // Chosen once, against the design texts the window starts with.
    font_ = PickFont(desc_, Scale());
    toolTipDelay_.setSingleShot(true);
    toolTipDelay_.setInterval(kToolTipDelayMs);
    QObject::connect(&toolTipDelay_, &QTimer::timeout, this, [this] { ShowToolTip(); });
    Sync();
}

const QtStrip* QtStrip::Find(WId id) {
    for (const QWindow* w : QGuiApplication::topLevelWindows()) {
        // Only windows that exist on the server have an id to compare;
        // asking another for its id would make it.
        const auto* strip = qobject_cast<const QtStrip*>(w);
        if (strip && strip->handle() && strip->winId() == id) return strip;
    }
    return nullptr;
}

QAccessibleInterface* QtStrip::accessibleRoot() const {
    return QAccessible::queryAccessibleInterface(const_cast<QtStrip*>(this));
}

PixelScale QtStrip::Scale() const { return toolkit_.Scale(); }

QPoint QtStrip::DescribedPlace() const {
    const PixelScale s = Scale();
    return {static_cast<int>(std::lround(desc_.leftTw / s.twipsPerPixelX)),
            static_cast<int>(std::lround(desc_.topTw / s.twipsPerPixelY))};
}

void QtStrip::Sync() {
    if (guard_.Disposed()) return;
    const PixelScale s = Scale();
    const QSize fixed(PixelWidth(desc_, s), PixelHeight(desc_, s));
    // The window manager is told the strip cannot be resized.
    if (minimumSize() != fixed) setMinimumSize(fixed);
    if (maximumSize() != fixed) setMaximumSize(fixed);
    if (size() != fixed) resize(fixed);
    // Qt writes the title to the server on every call, and the window
    // manager reads it back.
    if (const QString caption = Q(desc_.caption); caption != title()) setTitle(caption);
    // Told only on a change: each is an event to every screen reader.
    if (QString readings = Q(desc_.description); readings != readings_) {
        readings_ = std::move(readings);
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    UpdatePointer();
}

const platform::Element* QtStrip::ImageAt(QPoint p) const {
    return HitTestImage(desc_, Scale(), p.x(), p.y());
}

void QtStrip::UpdatePointer() {
    const platform::Element* image = pointerPos_ ? ImageAt(*pointerPos_) : nullptr;
    const bool want = image && image->pointer == platform::Pointer::Crosshair;
    if (want == crosshair_) return;
    crosshair_ = want;
    if (want)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

void QtStrip::PointerAt(std::optional<QPoint> p) {
    pointerPos_ = p;
    UpdatePointer();
    FollowToolTip();
}

void QtStrip::FollowToolTip() {
    const platform::Element* image = pointerPos_ ? ImageAt(*pointerPos_) : nullptr;
    if (!image || image->toolTip.empty()) {
        toolTipDelay_.stop();
        HideToolTip();
        return;
    }
    if (toolTipOf_ == image->name && QToolTip::isVisible()) return;
    // From one tool tip straight to the next, as the desktop's do.
    if (toolTipOf_ && QToolTip::isVisible()) {
        ShowToolTip();
        return;
    }
    // Each motion starts the rest again.
    toolTipDelay_.start();
}

void QtStrip::ShowToolTip() {
    if (guard_.Disposed() || !pointerPos_) return;
    const platform::Element* image = ImageAt(*pointerPos_);
    if (!image || image->toolTip.empty()) return;
    toolTipOf_ = image->name;
    QToolTip::showText(mapToGlobal(*pointerPos_), Q(image->toolTip));
}

void QtStrip::HideToolTip() {
    if (!toolTipOf_) return;
    toolTipOf_.reset();
    QToolTip::hideText();
}

void QtStrip::Repaint() {
    if (guard_.Disposed()) return;
    StripPicture picture = PictureOf(desc_, Scale(), size());
    if (painted_ && *painted_ == picture) return;
    painted_ = std::move(picture);
    PaintNow();
}

void QtStrip::PaintNow() {
    // Hidden, nothing is sent; the window paints when it is shown again.
    if (guard_.Disposed() || !isExposed()) return;
    const QRect whole(QPoint(0, 0), size());
    if (backingStore_.size() != size()) backingStore_.resize(size());
    backingStore_.beginPaint(whole);
    {
        QPainter p(backingStore_.paintDevice());
        PaintDescription(p, desc_, Scale(), font_, size());
    }
    backingStore_.endPaint();
    backingStore_.flush(whole);
}

void QtStrip::exposeEvent(QExposeEvent*) {
    if (!isExposed()) return;
    painted_ = PictureOf(desc_, Scale(), size());
    PaintNow();
}

void QtStrip::resizeEvent(QResizeEvent*) {
    backingStore_.resize(size());
    painted_ = PictureOf(desc_, Scale(), size());
    PaintNow();
}

bool QtStrip::SecondLeftPress(const QMouseEvent& e) {
    const QPoint at = e.globalPosition().toPoint();
    const bool second = lastLeftPress_ &&
                        e.timestamp() - lastLeftPress_->first <=
                            static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
                        (at - lastLeftPress_->second).manhattanLength() <=
                            QGuiApplication::styleHints()->mouseDoubleClickDistance();
    if (second)
        lastLeftPress_.reset();
    else
        lastLeftPress_.emplace(e.timestamp(), at);
    return second;
}

void QtStrip::mousePressEvent(QMouseEvent* e) {
    if (guard_.Disposed()) return;
    toolTipDelay_.stop();
    HideToolTip();
    pressGlobal_ = e->globalPosition().toPoint();
    const auto* image = ImageAt(e->position().toPoint());
    const auto button = ButtonOf(e->button());
    if (!image || !button) return;
    // A window is given every press, the second of a double-click too (the
    // double-click's own event follows it and is not needed); the window
    // manager's move also takes the release from Qt, so a double-click is
    // told apart here with the desktop's own interval and distance.
    if (e->button() == Qt::LeftButton && SecondLeftPress(*e)) {
        events_.OnDblClick(image->name);
        return;
    }
    events_.OnMouseDown(image->name, *button);
}

void QtStrip::mouseDoubleClickEvent(QMouseEvent*) {}

void QtStrip::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (manualDrag_) {
        manualDrag_.reset();
        events_.OnDragEnded();
    }
    if (!systemMove_) return;
    systemMove_ = false;
    // Told after the window is where the release leaves it (below), from
    // this handler's end.
    struct EndOfDrag {
        QtStrip& window;
        ~EndOfDrag() {
            if (!window.guard_.Disposed()) window.events_.OnDragEnded();
        }
    } endOfDrag{*this};
    // Once the window manager has moved the window, this release is Qt's
    // own note that the move ended. A window still where the press found
    // it means the button went up before the window manager took the
    // pointer (a quick click, or a drag quicker than it): it would wait for
    // another release and take the next press, the second half of a
    // double-click, for itself. Its move is stopped, and the window goes
    // where the drag would have taken it.
    if (position() != dragFrom_) return;
    CancelSystemMove(*this);
    const QPoint moved = e->globalPosition().toPoint() - pressGlobal_;
    if (!moved.isNull()) setPosition(dragFrom_ + moved);
}

void QtStrip::BeginDrag() {
    if (guard_.Disposed()) return;
    following_ = true;
    // The window manager's own move, as a caption drag would run it. Asked
    // while the press is handled, it starts from the press's position, so
    // the window keeps its place under the pointer from the first motion on.
    if (startSystemMove()) {
        systemMove_ = true;
        dragFrom_ = position();
        return;
    }
    // No window manager that can: the window follows the pointer while the
    // press's implicit grab sends it the motion.
    manualDrag_ = pressGlobal_ - position();
}

void QtStrip::moveEvent(QMoveEvent* e) {
    QWindow::moveEvent(e);
    if (guard_.Disposed() || !following_) return;
    // Pixels the core set itself keep its own twips, which may not be whole
    // pixels.
    const PixelScale s = Scale();
    const QPoint p = position();
    double left = desc_.leftTw;
    double top = desc_.topTw;
    if (p.x() != static_cast<int>(std::lround(left / s.twipsPerPixelX))) left = p.x() * s.twipsPerPixelX;
    if (p.y() != static_cast<int>(std::lround(top / s.twipsPerPixelY))) top = p.y() * s.twipsPerPixelY;
    if (left != desc_.leftTw || top != desc_.topTw) events_.OnMoved(left, top);
}

void QtStrip::mouseMoveEvent(QMouseEvent* e) {
    if (guard_.Disposed()) return;
    if (manualDrag_) {
        if (e->buttons() & Qt::LeftButton) {
            setPosition(e->globalPosition().toPoint() - *manualDrag_);
            return;
        }
        manualDrag_.reset();
        events_.OnDragEnded();
    }
    PointerAt(e->position().toPoint());
}

void QtStrip::closeEvent(QCloseEvent* e) {
    if (guard_.Disposed()) {
        e->ignore();
        return;
    }
    if (events_.OnQueryUnload(platform::CloseReason::User))
        e->ignore();
    else
        e->accept();
}

void QtStrip::Dispose() {
    toolTipDelay_.stop();
    HideToolTip();
    hide();
    guard_.Dispose(*this);
}

bool QtStrip::event(QEvent* e) {
    // The deferred delete ends in `delete this`; nothing of ours may run after it.
    if (e->type() == QEvent::DeferredDelete) return QWindow::event(e);
    const DisposeGuard::Dispatch dispatch(guard_);
    if (e->type() == QEvent::UpdateRequest) {
        PaintNow();
        return true;
    }
    // A bare window has no handlers of its own for the pointer's coming
    // and going.
    if (e->type() == QEvent::Enter && !guard_.Disposed())
        PointerAt(static_cast<QEnterEvent*>(e)->position().toPoint());
    else if (e->type() == QEvent::Leave && !guard_.Disposed())
        PointerAt(std::nullopt);
    return QWindow::event(e);
}

}  // namespace hemu::qt
