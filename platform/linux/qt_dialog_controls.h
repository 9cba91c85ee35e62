#pragma once
// The dialog controls Qt has no widget for: the colour box and the frame
// with its caption set into the line. Drawn here so they look and click as
// the dialogs were designed.
#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>
#include <functional>

namespace hemu::qt {

// A filled box in one colour that reports a click: press and release of the
// left button inside it.
class ColourBox : public QFrame {
public:
    ColourBox(QWidget* parent, std::function<void()> onClick);
    void SetColour(const QColor& c);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> onClick_;
    QColor colour_ = Qt::black;
    bool pressed_ = false;
};

// A frame around a group of controls: an etched line with the caption set
// into its top edge. The children are placed from the frame's own corner,
// so the line runs through the middle of the caption's height rather than
// below it, leaving the area under the caption to the children.
class FrameBox : public QWidget {
public:
    explicit FrameBox(QWidget* parent) : QWidget(parent) {}
    void SetCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
};

}  // namespace hemu::qt
