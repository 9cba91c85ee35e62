#include "platform/linux/qt_paint.h"

#include <QPainter>
#include <QPen>

#include "platform/linux/qt_convert.h"

namespace hemu::qt {

void PaintDescription(QPainter& p, const platform::WindowDesc& desc, PixelScale scale, const QFont& font,
                      QSize size) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(QPoint(0, 0), size), ToQColor(desc.background));
    p.setFont(font);
    for (const DrawOp& op : BuildDrawList(desc, scale)) {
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

bool StripPicture::operator==(const StripPicture& other) const {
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

StripPicture PictureOf(const platform::WindowDesc& desc, PixelScale scale, QSize size) {
    StripPicture picture;
    picture.background = desc.background;
    picture.size = size;
    for (const DrawOp& op : BuildDrawList(desc, scale))
        picture.ops.push_back(
            {op, op.kind == DrawKind::Text && op.element ? op.element->text : std::string()});
    return picture;
}

}  // namespace hemu::qt
