#pragma once
// Conversions between the core's values (UTF-8 strings, colours, twips,
// pixel rectangles) and Qt's. Inline here because the strip, the dialogs,
// the fonts and the toolkit all convert, and must do so the same way.
#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QRect>
#include <QScreen>
#include <QString>
#include <cmath>
#include <string_view>

#include "common/pixels.h"
#include "platform/ui.h"

namespace hemu::qt {

inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A system colour by its index (the low byte), from the desktop's palette.
inline QColor SystemColour(platform::Colour c) {
    constexpr int kMenu = 4, kWindow = 5, kWindowText = 8, kHighlight = 13, kHighlightText = 14, kButtonFace = 15,
                  kButtonShadow = 16, kGreyText = 17, kButtonText = 18;
    switch (c & 0xFF) {
        case kMenu:
            return QApplication::palette("QMenu").color(QPalette::Window);
        case kWindow:
            return QApplication::palette().color(QPalette::Base);
        case kWindowText:
            return QApplication::palette().color(QPalette::Text);
        case kButtonText:
            return QApplication::palette().color(QPalette::ButtonText);
        case kHighlight:
            return QApplication::palette().color(QPalette::Highlight);
        case kHighlightText:
            return QApplication::palette().color(QPalette::HighlightedText);
        case kButtonShadow:
            return QApplication::palette().color(QPalette::Mid);
        case kGreyText:
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        case kButtonFace:
        default:
            return QApplication::palette().color(QPalette::Button);
    }
}

inline QColor ToQColor(platform::Colour c) {
    if (platform::IsSystemColour(c)) return SystemColour(c);
    return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

inline double LogicalDpiX() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchX() : 96.0;
}
inline double LogicalDpiY() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}

inline Qt::Alignment HorizontalAlignment(platform::TextAlign a) {
    switch (a) {
        case platform::TextAlign::Left:
            return Qt::AlignLeft;
        case platform::TextAlign::Centre:
            return Qt::AlignHCenter;
        case platform::TextAlign::Right:
            break;
    }
    return Qt::AlignRight;
}

inline QRect ToQRect(const PixelRect& r) { return QRect(r.x, r.y, r.w, r.h); }

inline int Px(double twips, double twipsPerPixel) {
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

}  // namespace hemu::qt
