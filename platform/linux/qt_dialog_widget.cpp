// Building, syncing and sizing a dialog's controls. What the core sets is
// applied with signals blocked, so only the user's actions become events.

#include "platform/linux/qt_dialog_widget.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/linux/qt_convert.h"
#include "platform/linux/qt_dialog_controls.h"
#include "platform/linux/qt_fonts.h"
#include "platform/linux/qt_toolkit.h"

namespace hemu::qt {
namespace {

// The client area of a dialog whose outer size the description gives: the
// frame and caption of a fixed-frame dialog at 96 dpi (3-pixel borders, a
// 19-pixel caption). The controls were placed for that area, so it stays the
// same whatever frame this window manager draws around it.
constexpr int kDialogBorderPx = 3;
constexpr int kDialogCaptionPx = 19;

}  // namespace

DialogWidget::DialogWidget(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events)
    : QDialog(nullptr, (desc.toolFrame ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      toolkit_(toolkit),
      desc_(desc),
      events_(events) {
    setWindowIcon(PngIcon({QStringLiteral(":/icons/chooser-16.png")}));
    setFont(DialogFont(desc_));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(desc_.background));
    // The theme's button face comes with its own text colour, which may
    // differ from the one it pairs with its window colour; a dark theme's
    // text on a fixed light face would not be read.
    if (desc_.background == platform::kFaceColour)
        pal.setColor(QPalette::WindowText, pal.color(QPalette::ButtonText));
    setPalette(pal);
    setAutoFillBackground(true);
    Build();
    Sync();
}

template <typename F>
void DialogWidget::Dispatch(F&& f) {
    if (guard_.Disposed()) return;
    const DisposeGuard::Dispatch dispatch(guard_);
    f();
}

QWidget* DialogWidget::MakeDropDownList(const std::string& name) {
    auto* list = new DropDownList(this);
    // No edit field, so no typing; lines stay in the order given.
    list->setEditable(false);
    QObject::connect(list, &QComboBox::activated, this, [this, name](int index) {
        Dispatch([&] {
            if (auto* control = platform::FindControl(desc_, name)) control->listIndex = index;
            events_.OnChange(name);
        });
    });
    return list;
}

QWidget* DialogWidget::MakeButton(const std::string& name) {
    auto* button = new DialogButton(this);
    // Enter presses the button that has the keyboard, and the default one
    // while the keyboard is on anything else.
    button->setAutoDefault(true);
    button->setDefault(name == desc_.defaultButton);
    QObject::connect(button, &QPushButton::clicked, this, [this, name] { Dispatch([&] { events_.OnClick(name); }); });
    return button;
}

QWidget* DialogWidget::MakeUpDown(const std::string& name) {
    // An up/down control: the larger end of the range sits at the top, so
    // the upper arrow, Up and Page Up raise the value. Qt puts its minimum at
    // the top, so the bar holds the negated value, and every arrow, key and
    // click works the right way round without further mapping.
    auto* bar = new UpDownBar(this);
    // A drag of the thumb changes the value once, on release.
    bar->setTracking(false);
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this, name](int negated) {
        Dispatch([&] {
            if (auto* control = platform::FindControl(desc_, name)) control->value = -negated;
            events_.OnChange(name);
        });
    });
    return bar;
}

QWidget* DialogWidget::MakeOption(const std::string& name) {
    // Exclusive among the option buttons of one parent widget.
    auto* option = new QRadioButton(this);
    QObject::connect(option, &QRadioButton::clicked, this, [this, name] { Dispatch([&] { OptionClicked(name); }); });
    return option;
}

QWidget* DialogWidget::MakeColourBox(const std::string& name) {
    return new ColourBox(this, [this, name] { Dispatch([&] { events_.OnClick(name); }); });
}

QWidget* DialogWidget::MakePicture() {
    // The program icon at its natural size in a one-pixel border.
    auto* picture = new QLabel(this);
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture->setLineWidth(1);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(QPixmap(QStringLiteral(":/icons/hemu-32.png")));
    return picture;
}

QWidget* DialogWidget::MakeLabel() {
    auto* label = new QLabel(this);
    label->setWordWrap(true);
    return label;
}

QWidget* DialogWidget::MakeControl(const platform::Control& c) {
    using platform::ControlKind;
    switch (c.kind) {
        case ControlKind::DropDownList: return MakeDropDownList(c.name);
        case ControlKind::Button: return MakeButton(c.name);
        case ControlKind::Frame: return new FrameBox(this);
        case ControlKind::VScroll: return MakeUpDown(c.name);
        case ControlKind::OptionButton: return MakeOption(c.name);
        case ControlKind::ColourBox: return MakeColourBox(c.name);
        // Selectable and copyable, but not editable; a text too long for the
        // field shows its ends.
        case ControlKind::ReadOnlyText: return new WholeTextField(this);
        case ControlKind::Picture: return MakePicture();
        case ControlKind::Label: return MakeLabel();
    }
    return MakeLabel();
}

bool DialogWidget::TakesFocus(platform::ControlKind kind) {
    using platform::ControlKind;
    return kind != ControlKind::Frame && kind != ControlKind::Picture && kind != ControlKind::Label;
}

void DialogWidget::Build() {
    std::vector<std::pair<int, QWidget*>> focusOrder;
    for (const auto& c : desc_.controls) {
        const std::string name = c.name;
        QWidget* w = MakeControl(c);
        const bool focusable = TakesFocus(c.kind);
        // Named as in the description, for accessibility tools and tests.
        w->setObjectName(Q(name));
        if (!c.font.face.empty() || c.font.points > 0) w->setFont(ControlFont(font(), c.font));
        if (focusable && c.tabIndex >= 0) {
            w->setFocusPolicy(Qt::StrongFocus);
            focusOrder.emplace_back(c.tabIndex, w);
        } else {
            w->setFocusPolicy(Qt::NoFocus);
        }
        controls_[name] = w;
    }
    // Controls inside a frame are its children, placed from its corner; the
    // frame may come after them in the description.
    for (const auto& c : desc_.controls) {
        if (c.parent.empty()) continue;
        const auto frame = controls_.find(c.parent);
        if (frame != controls_.end()) controls_[c.name]->setParent(frame->second);
    }
    // A label tells assistive technology which control it names.
    for (const auto& c : desc_.controls) {
        const auto label = controls_.find(c.labelledBy);
        if (c.labelledBy.empty() || label == controls_.end()) continue;
        if (auto* l = qobject_cast<QLabel*>(label->second)) l->setBuddy(controls_[c.name]);
    }
    std::stable_sort(focusOrder.begin(), focusOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder[i - 1].second, focusOrder[i].second);
    if (!focusOrder.empty()) focusOrder.front().second->setFocus();
}

void DialogWidget::OptionClicked(const std::string& name) {
    const platform::Control* clicked = platform::FindControl(desc_, name);
    if (!clicked) return;
    // Qt has already moved the check within the group; the description of
    // every option of that parent follows.
    const std::string parent = clicked->parent;
    for (auto& c : desc_.controls) {
        if (c.kind != platform::ControlKind::OptionButton || c.parent != parent) continue;
        const auto it = controls_.find(c.name);
        if (it == controls_.end()) continue;
        if (const auto* option = qobject_cast<QRadioButton*>(it->second)) c.checked = option->isChecked();
    }
    events_.OnClick(name);
}

void DialogWidget::Sync() {
    if (guard_.Disposed()) return;
    setWindowTitle(Q(desc_.caption));
    const PixelScale s = LayoutScale();
    const int outerW = Px(desc_.widthTw, s.twipsPerPixelX);
    const int outerH = Px(desc_.heightTw, s.twipsPerPixelY);
    // The designed size is the outer one, drawn for a thinner frame than
    // today's: where the controls would be cut off, the client area grows
    // to hold them with the margin the design keeps on the left.
    double margin = 120, right = 0, bottom = 0;
    for (const auto& c : desc_.controls) {
        if (!c.parent.empty()) continue;
        margin = std::min(margin, std::max(0.0, c.left));
        right = std::max(right, c.left + c.width);
        bottom = std::max(bottom, c.top + c.height);
    }
    const int needW = Px(right + margin, s.twipsPerPixelX);
    const int needH = Px(bottom + margin, s.twipsPerPixelY);
    setFixedSize(std::max({1, outerW - 2 * kDialogBorderPx, needW}),
                 std::max({1, outerH - 2 * kDialogBorderPx - kDialogCaptionPx, needH}));
    for (const auto& c : desc_.controls) {
        const auto it = controls_.find(c.name);
        if (it == controls_.end()) continue;
        QWidget* w = it->second;
        // What the core sets is not the user's doing: no change or click
        // event may come of it.
        const QSignalBlocker quiet(w);
        w->setGeometry(Px(c.left, s.twipsPerPixelX), Px(c.top, s.twipsPerPixelY), Px(c.width, s.twipsPerPixelX),
                       Px(c.height, s.twipsPerPixelY));
        w->setVisible(c.visible);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (c.kind == platform::ControlKind::Picture) continue;
            label->setAlignment((c.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
            label->setText(Q(c.caption));
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            button->setText(Q(c.caption));
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            auto& shown = shownItems_[c.name];
            if (shown != c.items) {
                list->clear();
                for (const auto& item : c.items) list->addItem(Q(item));
                shown = c.items;
            }
            const int index = c.listIndex >= 0 && c.listIndex < list->count() ? c.listIndex : -1;
            if (list->currentIndex() != index) list->setCurrentIndex(index);
        } else if (auto* frame = dynamic_cast<FrameBox*>(w)) {
            frame->SetCaption(Q(c.caption));
        } else if (auto* bar = qobject_cast<QScrollBar*>(w)) {
            const int lo = std::min(c.min, c.max);
            const int hi = std::max(c.min, c.max);
            bar->setRange(-hi, -lo);
            bar->setSingleStep(std::max(1, c.smallChange));
            bar->setPageStep(std::max(1, c.largeChange));
            bar->setValue(-c.value);
        } else if (auto* option = qobject_cast<QRadioButton*>(w)) {
            option->setText(Q(c.caption));
            // An exclusive button refuses to be cleared, and the core may
            // clear one before it sets its sibling.
            option->setAutoExclusive(false);
            option->setChecked(c.checked);
            option->setAutoExclusive(true);
        } else if (auto* text = dynamic_cast<WholeTextField*>(w)) {
            QPalette pal = text->palette();
            pal.setColor(QPalette::Base, ToQColor(c.colour));
            text->setPalette(pal);
            // Set only on a change, so a selection the user made stays.
            text->SetWholeText(Q(c.caption));
        } else if (auto* box = dynamic_cast<ColourBox*>(w)) {
            box->SetColour(ToQColor(c.colour));
        }
    }
    SyncAccessibleTexts();
}

void DialogWidget::SyncAccessibleTexts() {
    const auto captionOf = [&](const std::string& name) {
        const platform::Control* c = platform::FindControl(desc_, name);
        return c ? Q(c->caption) : QString();
    };
    for (const auto& c : desc_.controls) {
        const auto it = controls_.find(c.name);
        if (it == controls_.end()) continue;
        if (!c.labelledBy.empty()) {
            const QString name = captionOf(c.labelledBy);
            if (it->second->accessibleName() != name) it->second->setAccessibleName(name);
        }
        if (auto* bar = dynamic_cast<UpDownBar*>(it->second)) {
            QStringList shown;
            for (const auto& label : c.valueShownBy)
                if (const QString text = captionOf(label); !text.isEmpty()) shown << text;
            bar->SetValueText(shown.join(QLatin1Char(' ')));
        }
    }
}

void DialogWidget::FitText() {
    // The text is drawn at the desktop's font size, the user's choice, and
    // never smaller. The design's faces are seldom installed, and a
    // stand-in is wider: at the design's size "Memory" would lose its last
    // letters. So the layout grows, with the desktop's size over the
    // design's to begin with, and further until every caption fits its box.
    if (fitted_ || guard_.Disposed()) return;
    fitted_ = true;
    const double desktopPoints = QGuiApplication::font().pointSizeF();
    const double ratio = desc_.font.points > 0 && desktopPoints > 0 ? desktopPoints / desc_.font.points : 1.0;
    if (desktopPoints > 0) {
        QFont desktop = font();
        desktop.setPointSizeF(desktopPoints);
        setFont(desktop);
    }
    // A control with a face of its own was given the window's size then; one
    // with a size of its own keeps it in proportion.
    for (const auto& c : desc_.controls) {
        const auto it = controls_.find(c.name);
        if (it == controls_.end() || (c.font.face.empty() && c.font.points <= 0) || desktopPoints <= 0) continue;
        QFont own = it->second->font();
        own.setPointSizeF(c.font.points > 0 ? c.font.points * ratio : desktopPoints);
        it->second->setFont(own);
    }
    const auto allFit = [&] {
        const PixelScale s = LayoutScale();
        for (const auto& c : desc_.controls) {
            const auto it = controls_.find(c.name);
            const QSize box(Px(c.width, s.twipsPerPixelX), Px(c.height, s.twipsPerPixelY));
            if (it != controls_.end() && !CaptionFits(*it->second, it->second->font(), c, box)) return false;
        }
        return true;
    };
    // Below the design's size the layout keeps its own; a larger text
    // grows it.
    constexpr double kStep = 0.05, kLargest = 4;
    for (grow_ = std::max(1.0, ratio); grow_ < kLargest && !allFit(); grow_ += kStep) {
    }
    Sync();
}

void DialogWidget::ReportPlaces() {
    const std::string& file = toolkit_.ControlPlacesFile();
    if (file.empty()) return;
    QFile out(QString::fromStdString(file));
    if (!out.open(QIODevice::Append | QIODevice::Text)) return;
    // As the layout tool prints a design's places: client pixels from the
    // dialog's corner. After them, the parent, whether the control shows,
    // and where it draws ("-" for nowhere).
    QString lines = QStringLiteral("window %1 %2 %3 dialog points=%4\n")
                        .arg(Q(desc_.name))
                        .arg(width())
                        .arg(height())
                        .arg(font().pointSizeF());
    for (const auto& c : desc_.controls) {
        const auto it = controls_.find(c.name);
        if (it == controls_.end()) continue;
        QWidget& w = *it->second;
        const QPoint at = w.mapTo(this, QPoint(0, 0));
        const QRect drawn = DrawnArea(w, c).translated(at);
        const QString area = drawn.isEmpty() ? QStringLiteral("-")
                                             : QStringLiteral("%1,%2,%3,%4")
                                                   .arg(drawn.x())
                                                   .arg(drawn.y())
                                                   .arg(drawn.width())
                                                   .arg(drawn.height());
        lines += QStringLiteral("control %1 %2 %3 %4 %5 %6 parent=%7 %8 drawn=%9\n")
                     .arg(Q(desc_.name), Q(c.name))
                     .arg(at.x())
                     .arg(at.y())
                     .arg(w.width())
                     .arg(w.height())
                     .arg(c.parent.empty() ? QStringLiteral("-") : Q(c.parent),
                          w.isVisibleTo(this) ? QStringLiteral("shown") : QStringLiteral("hidden"), area);
    }
    out.write(lines.toUtf8());
}

PixelScale DialogWidget::LayoutScale() const {
    PixelScale s = toolkit_.Scale();
    s.twipsPerPixelX /= grow_;
    s.twipsPerPixelY /= grow_;
    return s;
}

void DialogWidget::FocusControl(const std::string& name) {
    wantedFocus_ = name;
    const auto it = controls_.find(name);
    if (it != controls_.end()) it->second->setFocus(Qt::OtherFocusReason);
}

void DialogWidget::FocusFirst() {
    if (!wantedFocus_.empty()) {
        const auto it = controls_.find(wantedFocus_);
        if (it != controls_.end()) {
            it->second->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QWidget* first = nullptr;
    int best = 0;
    for (const auto& c : desc_.controls) {
        const auto it = controls_.find(c.name);
        if (it == controls_.end() || c.tabIndex < 0 || it->second->focusPolicy() == Qt::NoFocus) continue;
        if (!it->second->isVisible() && isVisible()) continue;
        if (!first || c.tabIndex < best) {
            first = it->second;
            best = c.tabIndex;
        }
    }
    if (first) first->setFocus(Qt::OtherFocusReason);
}

void DialogWidget::reject() {
    // Through closeEvent, so the core decides as for the title bar.
    close();
}

void DialogWidget::showEvent(QShowEvent* e) {
    // QDialog centres a window that was never moved; one the window
    // system places is left where the window manager puts it.
    if (desc_.systemPlaced)
        QWidget::showEvent(e);
    else
        QDialog::showEvent(e);
    ReportPlaces();
}

void DialogWidget::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // A fixed-size dialog without a taskbar entry has nowhere to be
    // iconified to. Its hints offer no iconify, but a window manager may
    // keep the button whatever the hints say, or iconify it on a request;
    // the dialog comes straight back rather than vanish.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && !guard_.Disposed())
        QMetaObject::invokeMethod(this, [this] {
            if (!guard_.Disposed() && isMinimized()) {
                showNormal();
                raise();
                activateWindow();
            }
        }, Qt::QueuedConnection);
}

void DialogWidget::closeEvent(QCloseEvent* e) {
    bool cancel = true;
    Dispatch([&] { cancel = events_.OnQueryUnload(platform::CloseReason::User); });
    if (cancel)
        e->ignore();
    else
        e->accept();
}

void DialogWidget::Dispose() {
    hide();
    // A button's own signal may be what unloads the dialog; its widgets
    // must outlive that signal.
    guard_.Dispose(*this);
}

}  // namespace hemu::qt
