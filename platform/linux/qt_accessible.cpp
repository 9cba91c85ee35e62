#include "platform/linux/qt_accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>

#include "platform/linux/qt_dialog_controls.h"
#include "platform/linux/qt_strip.h"

namespace hemu::qt {
namespace {

// The text of a control the user reads but does not edit: a value as the
// labels beside it show it, a list's current line.
class ShownText : public QAccessibleTextInterface {
public:
    virtual QString Shown() const = 0;

    QString text(int start, int end) const override { return Shown().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }
};

// An up/down control as a spin button: its value the one the user sets
// (not the bar's negated one), Increase raising it, and as its text the
// value the labels beside it show, "10 KByte".
class UpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public ShownText {
public:
    explicit UpDownAccessible(UpDownBar* bar) : QAccessibleWidget(bar, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    using QAccessibleWidget::text;
    using ShownText::text;
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Bar().ValueText();
        return QAccessibleWidget::text(t);
    }
    QString Shown() const override { return Bar().ValueText(); }

    QVariant currentValue() const override { return Bar().ShownValue(); }
    void setCurrentValue(const QVariant& value) override { Bar().SetShownValue(value.toInt()); }
    QVariant maximumValue() const override { return Bar().ShownMaximum(); }
    QVariant minimumValue() const override { return Bar().ShownMinimum(); }
    QVariant minimumStepSize() const override { return Bar().singleStep(); }

    QStringList actionNames() const override {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // The bar's minimum is at the top, where the larger values are.
        if (action == increaseAction())
            Bar().triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (action == decreaseAction())
            Bar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else
            QAccessibleWidget::doAction(action);
    }

private:
    UpDownBar& Bar() const { return *static_cast<UpDownBar*>(widget()); }
};

// A colour box as a button: its name from its label, its colour as its
// description, and a press action that opens the colour dialog.
class ColourBoxAccessible : public QAccessibleWidget {
public:
    explicit ColourBoxAccessible(ColourBox* box) : QAccessibleWidget(box, QAccessible::Button) {}

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // The colour dialog runs a loop of its own: not inside the screen
        // reader's request.
        QPointer<ColourBox> box = static_cast<ColourBox*>(widget());
        QMetaObject::invokeMethod(
            box, [box] {
                if (box) box->Press();
            },
            Qt::QueuedConnection);
    }
};

// A drop-down list as a combo box named by its label, with its current
// line as its value and text, the list of lines as its child, and the press
// that opens it. Its label may be the frame around it, which Qt does not
// link by itself.
class DropDownAccessible : public QAccessibleWidget, public ShownText {
public:
    explicit DropDownAccessible(DropDownList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    using QAccessibleWidget::text;
    using ShownText::text;
    QString Shown() const override { return List().currentText(); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return List().currentText();
        if (t == QAccessible::Name && List().accessibleName().isEmpty()) return List().currentText();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List().view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == List().view() ? 0 : -1;
    }

    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        auto* frame = qobject_cast<FrameBox*>(List().parentWidget());
        if ((match & QAccessible::Label) && frame && !List().accessibleName().isEmpty() &&
            frame->accessibleName() == List().accessibleName())
            found.append({QAccessible::queryAccessibleInterface(frame), QAccessible::Label});
        return found;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // The list's popup runs while the screen reader's request returns.
        QPointer<DropDownList> list = &List();
        QMetaObject::invokeMethod(
            list, [list] {
                if (list) list->showPopup();
            },
            Qt::QueuedConnection);
    }

private:
    DropDownList& List() const { return *static_cast<DropDownList*>(widget()); }
};

// The strip, a bare window with no widget to speak for it: named by its
// title, its readings as its description, as a widget's window tells its
// own.
class StripAccessible : public QAccessibleObject {
public:
    explicit StripAccessible(QtStrip* strip) : QAccessibleObject(strip) {}

    QWindow* window() const override { return &Strip(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qGuiApp); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The role its widget had.
    QAccessible::Role role() const override { return QAccessible::Client; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !Strip().isVisible();
        s.active = Strip().isActive();
        return s;
    }
    QRect rect() const override { return Strip().geometry(); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return Strip().title();
        if (t == QAccessible::Description) return Strip().Readings();
        return {};
    }

private:
    QtStrip& Strip() const { return *static_cast<QtStrip*>(object()); }
};

QAccessibleInterface* HemuAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(QtStrip::staticMetaObject.className()))
        return new StripAccessible(static_cast<QtStrip*>(object));
    if (className == QLatin1String(UpDownBar::staticMetaObject.className()))
        return new UpDownAccessible(static_cast<UpDownBar*>(object));
    if (className == QLatin1String(ColourBox::staticMetaObject.className()))
        return new ColourBoxAccessible(static_cast<ColourBox*>(object));
    if (className == QLatin1String(DropDownList::staticMetaObject.className()))
        return new DropDownAccessible(static_cast<DropDownList*>(object));
    // Named by its caption (the widget's accessible name).
    if (className == QLatin1String(FrameBox::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<FrameBox*>(object), QAccessible::Grouping);
    return nullptr;
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(HemuAccessible); }

}  // namespace hemu::qt
