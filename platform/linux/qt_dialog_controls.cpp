// Painting and clicks of the self-drawn dialog controls.

#include "platform/linux/qt_dialog_controls.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace hemu::qt {

// ---- ColourBox ----

ColourBox::ColourBox(QWidget* parent, std::function<void()> onClick)
    : QFrame(parent), onClick_(std::move(onClick)) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void ColourBox::SetColour(const QColor& c) {
    if (c == colour_) return;
    colour_ = c;
    update();
}

void ColourBox::paintEvent(QPaintEvent* e) {
    {
        QPainter p(this);
        p.fillRect(contentsRect(), colour_);
    }
    QFrame::paintEvent(e);
}

void ColourBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        pressed_ = true;
        if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    }
}

void ColourBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (rect().contains(e->position().toPoint()) && onClick_) onClick_();
}

// ---- FrameBox ----

void FrameBox::SetCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    update();
}

void FrameBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm(font());
    const int top = fm.height() / 2;
    const QColor face = palette().color(QPalette::Window);
    const QRect box(0, top, width() - 1, height() - top - 1);
    p.setPen(face.darker(160));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setPen(face.lighter(160));
    p.drawRect(box.adjusted(1, 1, 0, 0));
    if (caption_.isEmpty()) return;
    const int x = 6;
    const QRect text(x, 0, fm.horizontalAdvance(caption_) + 4, fm.height());
    p.fillRect(text, face);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(text.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

}  // namespace hemu::qt
