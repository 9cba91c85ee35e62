// A normal window's picture, its size and the pointer over it.

#include "platform/linux/qt_framed_widget.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "common/pixels.h"
#include "platform/linux/qt_convert.h"
#include "platform/linux/qt_toolkit.h"

namespace hemu::qt {

FramedWidget::FramedWidget(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events)
    : QWidget(nullptr, Qt::Window), toolkit_(toolkit), desc_(desc), events_(events) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowIcon(ProgramIcon());
    setMouseTracking(desc_.reportsPointer);
    const double tx = toolkit_.TwipsPerPixelX(), ty = toolkit_.TwipsPerPixelY();
    setMinimumSize(Px(desc_.minWidthTw, tx), Px(desc_.minHeightTw, ty));
    resize(Px(desc_.widthTw, tx), Px(desc_.heightTw, ty));
    Sync();
}

double FramedWidget::Ratio() const {
    const QScreen* s = screen();
    return s ? s->devicePixelRatio() : 1.0;
}

QPoint FramedWidget::DevicePoint(QPointF logical) const {
    const double r = Ratio();
    return {static_cast<int>(std::floor(logical.x() * r)), static_cast<int>(std::floor(logical.y() * r))};
}

void FramedWidget::Sync() {
    setWindowTitle(Q(desc_.caption));
    // A picture of its own: the name is what a screen reader can tell of it.
    setAccessibleName(Q(desc_.caption));
    update();
}

void FramedWidget::ReportSize() {
    if (guard_.Disposed()) return;
    const double r = Ratio();
    const QScreen* s = screen();
    const double logicalDpi = s ? s->logicalDotsPerInchY() : 96.0;
    const platform::ClientSize now{static_cast<int>(std::lround(width() * r)), static_cast<int>(std::lround(height() * r)),
                                   logicalDpi * r};
    if (now.widthPx == reported_.widthPx && now.heightPx == reported_.heightPx && now.dpi == reported_.dpi) return;
    reported_ = now;
    events_.OnResized(now);
}

void FramedWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ReportSize();
}

void FramedWidget::paintEvent(QPaintEvent*) {
    if (guard_.Disposed()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The core's units are the screen's pixels; Qt's are larger by the ratio.
    const double r = Ratio();
    p.scale(1 / r, 1 / r);
    p.fillRect(QRect(0, 0, static_cast<int>(std::ceil(width() * r)), static_cast<int>(std::ceil(height() * r))),
               ToQColor(desc_.background));
    QFont font = QGuiApplication::font();
    if (!desc_.font.face.empty()) font.setFamily(Q(desc_.font.face));
    font.setBold(desc_.font.bold);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(desc_.font.points * reported_.dpi / 72.0))));
    p.setFont(font);
    for (const DrawOp& op : BuildPixelDrawList(desc_)) {
        const QColor c = ToQColor(op.colour);
        const QRect rect = ToQRect(op.rect);
        switch (op.kind) {
            case DrawKind::Fill:
                p.fillRect(rect, c);
                break;
            case DrawKind::Outline:
                p.fillRect(QRect(rect.x(), rect.y(), rect.width(), 1), c);
                p.fillRect(QRect(rect.x(), rect.bottom(), rect.width(), 1), c);
                p.fillRect(QRect(rect.x(), rect.y(), 1, rect.height()), c);
                p.fillRect(QRect(rect.right(), rect.y(), 1, rect.height()), c);
                break;
            case DrawKind::Text: {
                if (!op.element || op.element->text.empty()) break;
                p.setPen(c);
                p.drawText(rect, HorizontalAlignment(op.element->align) | Qt::AlignTop | Qt::TextSingleLine, Q(op.element->text));
                break;
            }
            case DrawKind::Line:
                p.setPen(QPen(c, op.penWidth, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(op.x1, op.y1, op.x2, op.y2);
                break;
        }
    }
}

void FramedWidget::mousePressEvent(QMouseEvent* e) {
    if (guard_.Disposed()) return;
    const QPoint at = DevicePoint(e->position());
    const platform::Element* image = HitTestPixelImage(desc_, at.x(), at.y());
    if (!image) return;
    platform::MouseButton button = platform::MouseButton::Left;
    if (e->button() == Qt::RightButton) button = platform::MouseButton::Right;
    else if (e->button() == Qt::MiddleButton) button = platform::MouseButton::Middle;
    else if (e->button() != Qt::LeftButton) return;
    const std::string name = image->name;  // the handler may redraw the description
    events_.OnMouseDown(name, button);
}

void FramedWidget::mouseMoveEvent(QMouseEvent* e) {
    if (guard_.Disposed() || !desc_.reportsPointer) return;
    const QPoint at = DevicePoint(e->position());
    events_.OnPointerMoved(at.x(), at.y());
}

void FramedWidget::leaveEvent(QEvent*) {
    if (!guard_.Disposed() && desc_.reportsPointer) events_.OnPointerLeft();
}

void FramedWidget::closeEvent(QCloseEvent* e) {
    if (guard_.Disposed() || events_.OnQueryUnload(platform::CloseReason::User))
        e->ignore();
    else
        e->accept();
}

void FramedWidget::Dispose() {
    hide();
    guard_.Dispose(*this);
}

bool FramedWidget::event(QEvent* e) {
    if (e->type() == QEvent::DeferredDelete) return QWidget::event(e);
    const DisposeGuard::Dispatch dispatch(guard_);
    // A move to a screen of another scale changes the pixels under the layout.
    if (e->type() == QEvent::ScreenChangeInternal) {
        const bool handled = QWidget::event(e);
        ReportSize();
        return handled;
    }
    return QWidget::event(e);
}

}  // namespace hemu::qt
