#pragma once
// The dialog controls Qt has no widget for: the colour box and the frame
// with its caption set into the line. Drawn here so they look and click as
// the dialogs were designed.
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <functional>

namespace hemu::qt {

// The keyboard focus on a control whose style draws no mark of its own: a
// ring of single black and white dots just inside `r`, which shows on any
// colour beneath it, one pixel wide at 96 dpi and wider as the screen's
// resolution grows.
void PaintFocusRing(QWidget& control, const QRect& r);

// A filled box in one colour that reports a click: press and release of the
// left button inside it, or Space or Enter while it has the keyboard.
// For assistive technology it is a button whose description is its colour.
class ColourBox : public QFrame {
    Q_OBJECT

public:
    ColourBox(QWidget* parent, std::function<void()> onClick);
    void SetColour(const QColor& c);
    // The click, as a screen reader's press action makes it.
    void Press();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> onClick_;
    QColor colour_ = Qt::black;
    bool pressed_ = false;
};

// The dialogs' up/down control: a short vertical scroll bar, which in most
// styles shows nothing while it has the keyboard; this one wears the ring.
// The larger end of its range sits at the top, so the bar holds the negated
// value; assistive technology is told the value itself, as a spin button,
// with the text the labels beside it show.
class UpDownBar : public QScrollBar {
    Q_OBJECT

public:
    explicit UpDownBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}
    int ShownValue() const { return -value(); }
    void SetShownValue(int v) { setValue(-v); }
    int ShownMinimum() const { return -maximum(); }
    int ShownMaximum() const { return -minimum(); }
    // The value as the labels beside the control show it: "10 KByte".
    void SetValueText(const QString& text);
    const QString& ValueText() const { return valueText_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString valueText_;
};

// A drop-down list of fixed lines. Qt tells assistive technology a combo
// box's current line as its name; this one is named by the caption that
// labels it (a frame's, where the list has no label of its own), and tells
// its line as its value.
class DropDownList : public QComboBox {
    Q_OBJECT

public:
    explicit DropDownList(QWidget* parent) : QComboBox(parent) {}
};

// A push button that shows the keyboard with the dotted ring inside its
// face. Many styles mark the focused button and the default one with the
// same frame, so a user could not tell "Enter presses OK" from "the
// keyboard is on OK".
class DialogButton : public QPushButton {
public:
    explicit DialogButton(QWidget* parent) : QPushButton(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A read-only line of text, such as a file's path, that may be longer than
// its field. Then, while the keyboard is elsewhere, it shows the text with
// its middle left out ("…") and the whole text as its tool tip; once the
// user clicks or tabs into it, it holds the whole text, so what is selected
// and copied is never the shortened form.
class WholeTextField : public QLineEdit {
public:
    explicit WholeTextField(QWidget* parent);
    // Keeps the user's selection when the text is the same.
    void SetWholeText(const QString& text);
    const QString& WholeText() const { return whole_; }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Show();

    QString whole_;
};

// A frame around a group of controls: an etched line with the caption set
// into its top edge. The children are placed from the frame's own corner,
// so the line runs through the middle of the caption's height rather than
// below it, leaving the area under the caption to the children.
// For assistive technology it is a grouping named by its caption.
class FrameBox : public QWidget {
    Q_OBJECT

public:
    explicit FrameBox(QWidget* parent) : QWidget(parent) {}
    void SetCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
};

}  // namespace hemu::qt
