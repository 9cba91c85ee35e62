// The strip's drawing, pointer shape, tool tips, clicks and drags. The
// picture is compared with the last one asked for, so an unchanged sample
// costs no paint.

#include "platform/linux/qt_desc_widget.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QStyleHints>
#include <QToolTip>
#include <QWindow>
#include <cmath>
#include <utility>

#include "platform/linux/qt_convert.h"
#include "platform/linux/qt_fonts.h"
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

}  // namespace

DescWidget::DescWidget(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      toolkit_(toolkit),
      desc_(desc),
      events_(events) {
    // Every pixel is painted, always; nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Reappearing (the placement timer hides and shows the strip) must not
    // take the keyboard from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // ...and so it is rarely the active window, where Qt would otherwise
    // keep the grip's tool tip to itself.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Motion is needed for the image's pointer shape; it only arrives while
    // the pointer is over this small window.
    setMouseTracking(true);
    setWindowIcon(ProgramIcon());
    // Chosen once, against the design texts the window starts with.
    font_ = PickFont(desc_, Scale());
    Sync();
}

PixelScale DescWidget::Scale() const { return toolkit_.Scale(); }

QPoint DescWidget::DescribedPlace() const {
    const PixelScale s = Scale();
    return {static_cast<int>(std::lround(desc_.leftTw / s.twipsPerPixelX)),
            static_cast<int>(std::lround(desc_.topTw / s.twipsPerPixelY))};
}

void DescWidget::Sync() {
    const PixelScale s = Scale();
    setFixedSize(PixelWidth(desc_, s), PixelHeight(desc_, s));
    setWindowTitle(Q(desc_.caption));
    UpdatePointer();
}

const platform::Element* DescWidget::ImageAt(QPoint p) const {
    return HitTestImage(desc_, Scale(), p.x(), p.y());
}

void DescWidget::UpdatePointer() {
    const platform::Element* image = pointerPos_ ? ImageAt(*pointerPos_) : nullptr;
    const bool want = image && image->pointer == platform::Pointer::Crosshair;
    if (want == crosshair_) return;
    crosshair_ = want;
    if (want)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

bool DescWidget::Picture::operator==(const Picture& other) const {
    if (background != other.background || size != other.size || ops.size() != other.ops.size()) return false;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const DrawOp& a = ops[i].op;
        const DrawOp& b = other.ops[i].op;
        if (a.kind != b.kind || a.rect.x != b.rect.x || a.rect.y != b.rect.y || a.rect.w != b.rect.w ||
            a.rect.h != b.rect.h || a.x1 != b.x1 || a.y1 != b.y1 || a.x2 != b.x2 || a.y2 != b.y2 ||
            a.penWidth != b.penWidth || a.colour != b.colour || ops[i].text != other.ops[i].text)
            return false;
    }
    return true;
}

DescWidget::Picture DescWidget::CurrentPicture() const {
    Picture picture;
    picture.background = desc_.background;
    picture.size = size();
    for (const DrawOp& op : BuildDrawList(desc_, Scale()))
        picture.ops.push_back({op, op.kind == DrawKind::Text && op.element ? op.element->text : std::string()});
    return picture;
}

void DescWidget::Repaint() {
    Picture picture = CurrentPicture();
    if (requested_ && *requested_ == picture) return;
    requested_ = std::move(picture);
    update();
}

void DescWidget::paintEvent(QPaintEvent*) {
    if (disposed_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(rect(), ToQColor(desc_.background));
    p.setFont(font_);
    for (const DrawOp& op : BuildDrawList(desc_, Scale())) {
        const QColor c = ToQColor(op.colour);
        const QRect r = ToQRect(op.rect);
        switch (op.kind) {
            case DrawKind::Fill:
                p.fillRect(r, c);
                break;
            case DrawKind::Outline:
                // Four one-pixel sides inside the rectangle, as a 1-pixel pen
                // draws a rectangle's outline.
                p.fillRect(QRect(r.x(), r.y(), r.width(), 1), c);
                p.fillRect(QRect(r.x(), r.bottom(), r.width(), 1), c);
                p.fillRect(QRect(r.x(), r.y(), 1, r.height()), c);
                p.fillRect(QRect(r.right(), r.y(), 1, r.height()), c);
                break;
            case DrawKind::Text:
                p.setPen(c);
                p.drawText(r, HorizontalAlignment(op.element->align) | Qt::AlignTop | Qt::TextSingleLine,
                           Q(op.element->text));
                break;
            case DrawKind::Line:
                p.setPen(QPen(c, op.penWidth, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(op.x1, op.y1, op.x2, op.y2);
                break;
        }
    }
}

bool DescWidget::SecondLeftPress(const QMouseEvent& e) {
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

void DescWidget::mousePressEvent(QMouseEvent* e) {
    if (disposed_) return;
    pressGlobal_ = e->globalPosition().toPoint();
    const auto* image = ImageAt(e->position().toPoint());
    const auto button = ButtonOf(e->button());
    if (!image || !button) return;
    // The window manager's move takes the release from Qt, which then sees
    // the second press of a double-click as a new press; it is told apart
    // here with the desktop's own interval and distance.
    if (e->button() == Qt::LeftButton && SecondLeftPress(*e)) {
        events_.OnDblClick(image->name);
        return;
    }
    events_.OnMouseDown(image->name, *button);
}

void DescWidget::mouseReleaseEvent(QMouseEvent* e) {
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
        DescWidget& widget;
        ~EndOfDrag() {
            if (!widget.disposed_) widget.events_.OnDragEnded();
        }
    } endOfDrag{*this};
    // Once the window manager has moved the window, this release is Qt's
    // own note that the move ended. A window still where the press found
    // it means the button went up before the window manager took the
    // pointer (a quick click, or a drag quicker than it): it would wait for
    // another release and take the next press, the second half of a
    // double-click, for itself. Its move is stopped, and the window goes
    // where the drag would have taken it.
    if (pos() != dragFrom_) return;
    CancelSystemMove(*this);
    const QPoint moved = e->globalPosition().toPoint() - pressGlobal_;
    if (!moved.isNull()) move(dragFrom_ + moved);
}

void DescWidget::BeginDrag() {
    if (disposed_) return;
    following_ = true;
    // The window manager's own move, as a caption drag would run it. Asked
    // while the press is handled, it starts from the press's position, so
    // the window keeps its place under the pointer from the first motion on.
    if (QWindow* handle = windowHandle(); handle && handle->startSystemMove()) {
        systemMove_ = true;
        dragFrom_ = pos();
        return;
    }
    // No window manager that can: the window follows the pointer while the
    // press's implicit grab sends it the motion.
    manualDrag_ = pressGlobal_ - pos();
}

void DescWidget::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (disposed_ || !following_) return;
    // Pixels the core set itself keep its own twips, which may not be whole
    // pixels.
    const PixelScale s = Scale();
    const QPoint p = pos();
    double left = desc_.leftTw;
    double top = desc_.topTw;
    if (p.x() != static_cast<int>(std::lround(left / s.twipsPerPixelX))) left = p.x() * s.twipsPerPixelX;
    if (p.y() != static_cast<int>(std::lround(top / s.twipsPerPixelY))) top = p.y() * s.twipsPerPixelY;
    if (left != desc_.leftTw || top != desc_.topTw) events_.OnMoved(left, top);
}

void DescWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (disposed_) return;
    // Only the left button double-clicks; a quick second press of another
    // button is just another press.
    if (e->button() != Qt::LeftButton) {
        mousePressEvent(e);
        return;
    }
    lastLeftPress_.reset();
    if (const auto* image = ImageAt(e->position().toPoint())) events_.OnDblClick(image->name);
}

void DescWidget::mouseMoveEvent(QMouseEvent* e) {
    if (disposed_) return;
    if (manualDrag_) {
        if (e->buttons() & Qt::LeftButton) {
            move(e->globalPosition().toPoint() - *manualDrag_);
            return;
        }
        manualDrag_.reset();
        events_.OnDragEnded();
    }
    pointerPos_ = e->position().toPoint();
    UpdatePointer();
}

void DescWidget::enterEvent(QEnterEvent* e) {
    if (disposed_) return;
    pointerPos_ = e->position().toPoint();
    UpdatePointer();
}

void DescWidget::leaveEvent(QEvent*) {
    if (disposed_) return;
    pointerPos_.reset();
    UpdatePointer();
}

void DescWidget::closeEvent(QCloseEvent* e) {
    if (disposed_) {
        e->ignore();
        return;
    }
    if (events_.OnQueryUnload(platform::CloseReason::User))
        e->ignore();
    else
        e->accept();
}

void DescWidget::Dispose() {
    hide();
    disposed_ = true;
    if (dispatching_ > 0)
        deleteLater();
    else
        delete this;
}

bool DescWidget::event(QEvent* e) {
    // The deferred delete ends in `delete this`; nothing of ours may run after it.
    if (e->type() == QEvent::DeferredDelete) return QWidget::event(e);
    ++dispatching_;
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{dispatching_};
    if (e->type() == QEvent::ToolTip && !disposed_) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const auto* image = ImageAt(help->pos());
        if (image && !image->toolTip.empty()) {
            QRect area;
            for (const DrawOp& op : BuildDrawList(desc_, Scale()))
                if (op.element == image) area = ToQRect(op.rect);
            QToolTip::showText(help->globalPos(), Q(image->toolTip), this, area);
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    }
    return QWidget::event(e);
}

}  // namespace hemu::qt
