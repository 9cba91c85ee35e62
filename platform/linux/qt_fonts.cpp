// Picking stand-in faces, and the sizes at which the designs' texts fit.

#include "platform/linux/qt_fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/linux/qt_convert.h"

namespace hemu::qt {
namespace {

bool HasFamily(const QString& face) {
    return !face.isEmpty() && QFontDatabase::families().contains(face, Qt::CaseInsensitive);
}

// The family to draw a description's face with, or "" for the toolkit's
// own. The Japanese Windows faces the dialogs name are rarely installed
// here; a Japanese sans stands in, which also has their narrow digits
// closer than the toolkit's wide default.
QString DialogFamily(const QString& face) {
    // An empty or installed face comes back as it stands. Both callers take an empty result as
    // leave the family alone.
    if (face.isEmpty() || HasFamily(face)) return face;
    // Compatibility folding turns full-width letters and the ideographic space into ASCII, so "ＭＳ
    // ゴシック" begins with "ms " just as "MS Gothic" does.
    const QString folded = face.normalized(QString::NormalizationForm_KC).toLower();
    const bool japanese = folded.startsWith(QStringLiteral("ms ")) ||
                          std::any_of(face.begin(), face.end(), [](QChar ch) { return ch.unicode() >= 0x80; });
    if (!japanese) return {};
    for (const char* candidate : {"Noto Sans CJK JP", "IPAPGothic", "VL PGothic", "TakaoPGothic", "Droid Sans Fallback"})
        if (HasFamily(QString::fromLatin1(candidate))) return QString::fromLatin1(candidate);
    return {};
}

}  // namespace

QFont PickFont(const platform::WindowDesc& d, PixelScale scale) {
    const QStringList families = QFontDatabase::families();
    const auto has = [&](const QString& name) { return families.contains(name, Qt::CaseInsensitive); };
    QString face = Q(d.font.face);
    if (face.isEmpty() || !has(face)) {
        face.clear();
        for (const char* candidate :
             {"Liberation Sans", "Arimo", "Arial", "DejaVu Sans Condensed", "DejaVu Sans"}) {
            if (has(QString::fromLatin1(candidate))) {
                face = QString::fromLatin1(candidate);
                break;
            }
        }
    }
    QFont font;
    if (!face.isEmpty()) font.setFamily(face);
    font.setStyleHint(QFont::SansSerif);
    font.setBold(d.font.bold);
    font.setStyleStrategy(QFont::NoAntialias);

    std::vector<std::pair<QString, int>> texts;
    for (const auto& op : BuildDrawList(d, scale))
        if (op.kind == DrawKind::Text && !op.element->text.empty())
            texts.emplace_back(Q(op.element->text), op.fitWidth);
    int px = std::max(1, static_cast<int>(std::lround(d.font.points * LogicalDpiY() / 72.0)));
    for (;; --px) {
        font.setPixelSize(px);
        const QFontMetrics fm(font);
        const bool fits = std::all_of(texts.begin(), texts.end(), [&](const auto& t) {
            return fm.horizontalAdvance(t.first) <= t.second;
        });
        if (fits || px <= 6) break;
    }
    return font;
}

QFont DialogFont(const platform::WindowDesc& d) {
    QFont font = QGuiApplication::font();
    const QString family = DialogFamily(Q(d.font.face));
    if (!family.isEmpty()) font.setFamily(family);
    // Qt refuses sizes of zero or less, so such a description keeps the application font's size.
    if (d.font.points > 0) font.setPointSizeF(d.font.points);
    font.setBold(d.font.bold);
    return font;
}

// Family and size fall back to the window's, but weight does not: a control that isn't bold is
// drawn regular even in a bold window.
QFont ControlFont(const QFont& windowFont, const platform::Font& own) {
    QFont font = windowFont;
    const QString family = DialogFamily(Q(own.face));
    if (!family.isEmpty()) font.setFamily(family);
    if (own.points > 0) font.setPointSizeF(own.points);
    font.setBold(own.bold);
    return font;
}

bool CaptionFits(QWidget& w, const QFont& font, const platform::Control& c, QSize box) {
    // Empty or hidden captions pass, so they never force a smaller font.
    if (c.caption.empty() || !c.visible) return true;
    const QFontMetrics fm(font);
    const QString text = Q(c.caption);
    switch (c.kind) {
        case platform::ControlKind::Label: {
            // The height is practically unlimited, so wrapping depends on the box width alone; one
            // word wider than the box still shows up in the width.
            const QRect need = fm.boundingRect(QRect(0, 0, box.width(), 1 << 20), Qt::TextWordWrap, text);
            // A box lower than one line still accepts a single line: with 15-pixel lines, a
            // 12-pixel box passes one but not two.
            return need.width() <= box.width() && need.height() <= std::max(box.height(), fm.height());
        }
        case platform::ControlKind::OptionButton: {
            const int indicator = w.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &w) +
                                  w.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &w);
            return fm.horizontalAdvance(text) <= box.width() - indicator;
        }
        case platform::ControlKind::Frame:
            // Keeps 10 pixels of the width free: in a 100-pixel frame a caption may take 90.
            return fm.horizontalAdvance(text) + 10 <= box.width();
        default:
            return true;
    }
}

QRect DrawnArea(QWidget& w, const platform::Control& c) {
    const QFontMetrics fm(w.font());
    const QString text = Q(c.caption);
    switch (c.kind) {
        case platform::ControlKind::Label: {
            if (text.isEmpty()) return {};
            const int align = c.rightAligned ? Qt::AlignRight : Qt::AlignLeft;
            return fm.boundingRect(QRect(0, 0, w.width(), 1 << 20), align | Qt::AlignTop | Qt::TextWordWrap, text);
        }
        case platform::ControlKind::OptionButton: {
            const int indicator = w.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &w) +
                                  w.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &w);
            const int height = std::max(fm.height(), indicator);
            return QRect(0, (w.height() - height) / 2, indicator + fm.horizontalAdvance(text), height);
        }
        case platform::ControlKind::Frame:
            // As the frame draws it: set into the top edge, 6 pixels in.
            return text.isEmpty() ? QRect() : QRect(6, 0, fm.horizontalAdvance(text) + 4, fm.height());
        default:
            return w.rect();
    }
}

}  // namespace hemu::qt
