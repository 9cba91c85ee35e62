// Painting and clicks of the self-drawn dialog controls.

#include "platform/linux/qt_dialog_controls.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <utility>

namespace hemu::qt {

void PaintFocusRing(QWidget& control, const QRect& r) {
    const int dpi = control.logicalDpiY() > 0 ? control.logicalDpiY() : 96;
    const int w = std::max(1, std::min({(dpi + 48) / 96, r.width() / 2, r.height() / 2}));
    // A checker of single pixels, as the Windows program dots its ring.
    QImage dots(2, 2, QImage::Format_RGB32);
    dots.setPixel(0, 0, qRgb(0, 0, 0));
    dots.setPixel(1, 1, qRgb(0, 0, 0));
    dots.setPixel(1, 0, qRgb(255, 255, 255));
    dots.setPixel(0, 1, qRgb(255, 255, 255));
    const QBrush brush(dots);
    QPainter p(&control);
    p.fillRect(QRect(r.left(), r.top(), r.width(), w), brush);
    p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), brush);
    p.fillRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w), brush);
    p.fillRect(QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w), brush);
}

// ---- ColourBox ----

ColourBox::ColourBox(QWidget* parent, std::function<void()> onClick)
    : QFrame(parent), onClick_(std::move(onClick)) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void ColourBox::SetColour(const QColor& c) {
    if (c == colour_) return;
    colour_ = c;
    setAccessibleDescription(QStringLiteral("red %1, green %2, blue %3").arg(c.red()).arg(c.green()).arg(c.blue()));
    update();
}

void ColourBox::Press() {
    if (onClick_) onClick_();
}

void ColourBox::paintEvent(QPaintEvent* e) {
    {
        QPainter p(this);
        p.fillRect(contentsRect(), colour_);
    }
    QFrame::paintEvent(e);
    if (hasFocus()) PaintFocusRing(*this, contentsRect());
}

void ColourBox::keyPressEvent(QKeyEvent* e) {
    const bool opens = e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!opens || e->modifiers() & ~Qt::KeypadModifier) {
        // Escape, Tab and the rest go on to the dialog.
        QFrame::keyPressEvent(e);
        return;
    }
    // Once per press, not again while the key repeats.
    if (!e->isAutoRepeat() && onClick_) onClick_();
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

// ---- UpDownBar ----

void UpDownBar::SetValueText(const QString& text) {
    if (text == valueText_) return;
    valueText_ = text;
    QAccessibleValueChangeEvent changed(this, ShownValue());
    QAccessible::updateAccessibility(&changed);
}

void UpDownBar::paintEvent(QPaintEvent* e) {
    QScrollBar::paintEvent(e);
    if (hasFocus()) PaintFocusRing(*this, rect());
}

// ---- DialogButton ----

void DialogButton::paintEvent(QPaintEvent* e) {
    QPushButton::paintEvent(e);
    // Inside the style's own frame and clear of the caption.
    if (hasFocus()) PaintFocusRing(*this, rect().adjusted(3, 3, -3, -3));
}

// ---- WholeTextField ----

WholeTextField::WholeTextField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
}

void WholeTextField::SetWholeText(const QString& text) {
    if (text == whole_) return;
    whole_ = text;
    Show();
}

void WholeTextField::focusInEvent(QFocusEvent* e) {
    Show();
    QLineEdit::focusInEvent(e);
}

void WholeTextField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    Show();
}

void WholeTextField::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    Show();
}

void WholeTextField::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange) Show();
}

void WholeTextField::Show() {
    const QFontMetrics fm(font());
    // QLineEdit keeps two pixels clear at either end of its text; a
    // shortened text keeps a few more at its end, where a last glyph's ink
    // may reach past its advance and would look cut off at the edge.
    const int room = contentsRect().width() - 8;
    const bool fits = fm.horizontalAdvance(whole_) <= room;
    setToolTip(fits ? QString() : whole_);
    const QString shown = fits || hasFocus() ? whole_ : fm.elidedText(whole_, Qt::ElideMiddle, room);
    if (text() == shown) return;
    setText(shown);
    setCursorPosition(0);
}

// ---- FrameBox ----

void FrameBox::SetCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    setAccessibleName(caption);
    update();
}

void FrameBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm(font());
    const int top = fm.height() / 2;
    // An etched line in the theme's own light and shadow, so it shows on a
    // dark face as on a light one.
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, top, width(), height() - top);
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    frame.frameShape = QFrame::Box;
    frame.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_ShapedFrame, &frame, &p, this);
    if (caption_.isEmpty()) return;
    const int x = 6;
    const QRect text(x, 0, fm.horizontalAdvance(caption_) + 4, fm.height());
    p.fillRect(text, palette().color(QPalette::Window));
    style()->drawItemText(&p, text.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, palette(),
                          isEnabled(), caption_, QPalette::WindowText);
}

}  // namespace hemu::qt
