#include "platform/linux/qt_toolkit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QCoreApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/linux/x11_state.h"

namespace hemu::qt {
namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QColor ToQColor(platform::Colour c) {
    return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

double LogicalDpiX() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchX() : 96.0;
}
double LogicalDpiY() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}

std::optional<platform::MouseButton> ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return platform::MouseButton::Left;
        case Qt::RightButton:
            return platform::MouseButton::Right;
        case Qt::MiddleButton:
            return platform::MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

// The description's face where the system has it. "Small Fonts" is a
// Windows bitmap face that Linux systems rarely carry; the stand-in is a bold
// sans with Arial's metrics ("100%" takes 23 of the 25 pixels of its box at
// 96 dpi), which is also the face Windows programs get under Wine, so both
// programs look alike. Drawn without smoothing, like the bitmap face: at 9
// pixels the hinted outlines stay crisp and every text pixel has the text's
// exact colour. The size is the description's point size on this screen,
// made smaller only if a design text would not fit its box.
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
            texts.emplace_back(Q(op.element->text), op.rect.w);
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

QRect ToQRect(const PixelRect& r) { return QRect(r.x, r.y, r.w, r.h); }

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/hemu-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/hemu-32.png"), QSize(32, 32));
    return icon;
}

// ---- DescWidget ----

DescWidget::DescWidget(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      toolkit_(toolkit),
      desc_(desc),
      events_(events) {
    // Every pixel is painted, always; nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Reappearing (the placement timer hides and shows the strip) must not
    // take the keyboard from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // ...and so it is rarely the active window, where Qt would otherwise
    // keep the grip's tool tip to itself.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Motion is needed for the image's pointer shape; it only arrives while
    // the pointer is over this small window.
    setMouseTracking(true);
    setWindowIcon(ProgramIcon());
    // Chosen once, against the design texts the window starts with.
    font_ = PickFont(desc_, Scale());
    Sync();
}

PixelScale DescWidget::Scale() const { return toolkit_.Scale(); }

void DescWidget::Sync() {
    const PixelScale s = Scale();
    setFixedSize(PixelWidth(desc_, s), PixelHeight(desc_, s));
    setWindowTitle(Q(desc_.caption));
    UpdatePointer();
}

const platform::Element* DescWidget::ImageAt(QPoint p) const {
    return HitTestImage(desc_, Scale(), p.x(), p.y());
}

void DescWidget::UpdatePointer() {
    const platform::Element* image = pointerPos_ ? ImageAt(*pointerPos_) : nullptr;
    const bool want = image && image->pointer == platform::Pointer::Crosshair;
    if (want == crosshair_) return;
    crosshair_ = want;
    if (want)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

void DescWidget::paintEvent(QPaintEvent*) {
    if (disposed_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(rect(), ToQColor(desc_.background));
    p.setFont(font_);
    for (const DrawOp& op : BuildDrawList(desc_, Scale())) {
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
                p.drawText(r, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, Q(op.element->text));
                break;
            case DrawKind::Line:
                p.setPen(QPen(c, op.penWidth, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(op.x1, op.y1, op.x2, op.y2);
                break;
        }
    }
}

void DescWidget::mousePressEvent(QMouseEvent* e) {
    if (disposed_) return;
    const auto* image = ImageAt(e->position().toPoint());
    const auto button = ButtonOf(e->button());
    if (image && button) events_.OnMouseDown(image->name, *button);
}

void DescWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (disposed_) return;
    // Only the left button double-clicks; a quick second press of another
    // button is just another press.
    if (e->button() != Qt::LeftButton) {
        mousePressEvent(e);
        return;
    }
    if (const auto* image = ImageAt(e->position().toPoint())) events_.OnDblClick(image->name);
}

void DescWidget::mouseMoveEvent(QMouseEvent* e) {
    if (disposed_) return;
    pointerPos_ = e->position().toPoint();
    UpdatePointer();
}

void DescWidget::enterEvent(QEnterEvent* e) {
    if (disposed_) return;
    pointerPos_ = e->position().toPoint();
    UpdatePointer();
}

void DescWidget::leaveEvent(QEvent*) {
    if (disposed_) return;
    pointerPos_.reset();
    UpdatePointer();
}

void DescWidget::closeEvent(QCloseEvent* e) {
    if (disposed_) {
        e->ignore();
        return;
    }
    if (events_.OnQueryUnload(platform::CloseReason::User))
        e->ignore();
    else
        e->accept();
}

void DescWidget::Dispose() {
    hide();
    disposed_ = true;
    if (dispatching_ > 0)
        deleteLater();
    else
        delete this;
}

bool DescWidget::event(QEvent* e) {
    // The deferred delete ends in `delete this`; nothing of ours may run after it.
    if (e->type() == QEvent::DeferredDelete) return QWidget::event(e);
    ++dispatching_;
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{dispatching_};
    if (e->type() == QEvent::ToolTip && !disposed_) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const auto* image = ImageAt(help->pos());
        if (image && !image->toolTip.empty()) {
            QRect area;
            for (const DrawOp& op : BuildDrawList(desc_, Scale()))
                if (op.element == image) area = ToQRect(op.rect);
            QToolTip::showText(help->globalPos(), Q(image->toolTip), this, area);
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    }
    return QWidget::event(e);
}

// ---- DialogWidget ----

namespace {

// The client area of a dialog whose outer size the description gives: the
// frame and caption of a fixed-frame dialog at 96 dpi (3-pixel borders, a
// 19-pixel caption). The controls were placed for that area, so it stays the
// same whatever frame this window manager draws around it.
constexpr int kDialogBorderPx = 3;
constexpr int kDialogCaptionPx = 19;

QFont DialogFont(const platform::WindowDesc& d) {
    QFont font = QGuiApplication::font();
    const QString face = Q(d.font.face);
    if (!face.isEmpty() && QFontDatabase::families().contains(face, Qt::CaseInsensitive)) font.setFamily(face);
    if (d.font.points > 0) font.setPointSizeF(d.font.points);
    font.setBold(d.font.bold);
    return font;
}

}  // namespace

DialogWidget::DialogWidget(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      toolkit_(toolkit),
      desc_(desc),
      events_(events) {
    setWindowIcon(QIcon(QStringLiteral(":/icons/chooser-16.png")));
    setFont(DialogFont(desc_));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(desc_.background));
    setPalette(pal);
    setAutoFillBackground(true);
    Build();
    Sync();
}

template <typename F>
void DialogWidget::Dispatch(F&& f) {
    if (disposed_) return;
    ++dispatching_;
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{dispatching_};
    f();
}

void DialogWidget::Build() {
    std::vector<std::pair<int, QWidget*>> focusOrder;
    for (const auto& c : desc_.controls) {
        const std::string name = c.name;
        QWidget* w = nullptr;
        switch (c.kind) {
            case platform::ControlKind::DropDownList: {
                auto* list = new QComboBox(this);
                // No edit field, so no typing; lines stay in the order given.
                list->setEditable(false);
                QObject::connect(list, &QComboBox::activated, this, [this, name](int index) {
                    Dispatch([&] {
                        if (auto* control = platform::FindControl(desc_, name)) control->listIndex = index;
                        events_.OnChange(name);
                    });
                });
                w = list;
                break;
            }
            case platform::ControlKind::Button: {
                auto* button = new QPushButton(this);
                // Enter elsewhere in the dialog does not press it.
                button->setAutoDefault(false);
                button->setDefault(false);
                QObject::connect(button, &QPushButton::clicked, this,
                                 [this, name] { Dispatch([&] { events_.OnClick(name); }); });
                w = button;
                break;
            }
            default: {
                // Labels, and for now every kind a later dialog brings.
                auto* label = new QLabel(this);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                w = label;
                break;
            }
        }
        if (c.tabIndex >= 0 && c.kind != platform::ControlKind::Label)
            focusOrder.emplace_back(c.tabIndex, w);
        else
            w->setFocusPolicy(Qt::NoFocus);
        controls_[name] = w;
    }
    std::stable_sort(focusOrder.begin(), focusOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder[i - 1].second, focusOrder[i].second);
    if (!focusOrder.empty()) focusOrder.front().second->setFocus();
}

void DialogWidget::Sync() {
    if (disposed_) return;
    setWindowTitle(Q(desc_.caption));
    const PixelScale s = toolkit_.Scale();
    const int outerW = static_cast<int>(std::lround(desc_.widthTw / s.twipsPerPixelX));
    const int outerH = static_cast<int>(std::lround(desc_.heightTw / s.twipsPerPixelY));
    setFixedSize(std::max(1, outerW - 2 * kDialogBorderPx), std::max(1, outerH - 2 * kDialogBorderPx - kDialogCaptionPx));
    for (const auto& c : desc_.controls) {
        const auto it = controls_.find(c.name);
        if (it == controls_.end()) continue;
        QWidget* w = it->second;
        w->setGeometry(static_cast<int>(std::lround(c.left / s.twipsPerPixelX)),
                       static_cast<int>(std::lround(c.top / s.twipsPerPixelY)),
                       static_cast<int>(std::lround(c.width / s.twipsPerPixelX)),
                       static_cast<int>(std::lround(c.height / s.twipsPerPixelY)));
        w->setVisible(c.visible);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText(Q(c.caption));
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            button->setText(Q(c.caption));
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            const QSignalBlocker quiet(list);
            auto& shown = shownItems_[c.name];
            if (shown != c.items) {
                list->clear();
                for (const auto& item : c.items) list->addItem(Q(item));
                shown = c.items;
            }
            const int index = c.listIndex >= 0 && c.listIndex < list->count() ? c.listIndex : -1;
            if (list->currentIndex() != index) list->setCurrentIndex(index);
        }
    }
}

void DialogWidget::FocusFirst() {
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
    disposed_ = true;
    // A button's own signal may be what unloads the dialog; its widgets
    // must outlive that signal.
    if (dispatching_ > 0)
        deleteLater();
    else
        delete this;
}

// ---- QtWindow ----

QtWindow::QtWindow(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events)
    : toolkit_(toolkit), desc_(desc) {
    if (desc_.dialog)
        dialog_ = std::make_unique<DialogWidget>(toolkit, desc, events);
    else
        strip_ = std::make_unique<DescWidget>(toolkit, desc, events);
    Move(desc_.leftTw, desc_.topTw);
}

QtWindow::~QtWindow() { Destroy(); }

void QtWindow::Refresh() {
    if (strip_) {
        strip_->Sync();
        strip_->update();
    } else if (dialog_) {
        dialog_->Sync();
    }
}

void QtWindow::Show() {
    QWidget* w = Widget();
    if (!w || w->isVisible()) return;
    // The window manager forgets a window's states when it is withdrawn, so
    // they are set again before every map.
    PresetWmState(*w, WmState::SkipTaskbar);
    w->show();
    if (dialog_) {
        // The user asked for the dialog: it takes the keyboard, on its list.
        dialog_->raise();
        dialog_->activateWindow();
        dialog_->FocusFirst();
    }
}

void QtWindow::Hide() {
    if (QWidget* w = Widget()) w->hide();
}

bool QtWindow::IsVisible() const {
    const QWidget* w = Widget();
    return w && w->isVisible();
}

void QtWindow::Move(double leftTw, double topTw) {
    desc_.leftTw = leftTw;
    desc_.topTw = topTw;
    QWidget* w = Widget();
    if (!w) return;
    // A top-level's position is its frame's; the strip's frame is its
    // client area.
    w->move(static_cast<int>(std::lround(leftTw / toolkit_.TwipsPerPixelX())),
            static_cast<int>(std::lround(topTw / toolkit_.TwipsPerPixelY())));
}

void QtWindow::MakeTopmost() {
    QWidget* w = Widget();
    if (!w) return;
    w->raise();
    // A window manager may drop the state (another program asks it to, or
    // the user toggles it); asking again puts the strip back on top.
    if (w->isVisible()) RequestWmState(*w, WmState::KeepAbove);
}

void QtWindow::Destroy() {
    if (strip_) strip_.release()->Dispose();
    if (dialog_) dialog_.release()->Dispose();
}

// ---- QtTimer ----

QtTimer::QtTimer(std::function<void()> onTick) {
    QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(onTick)] { tick(); });
}

void QtTimer::SetInterval(std::int32_t ms) {
    interval_ = ms;
    // Setting an interval starts the count afresh.
    if (ms > 0)
        timer_.start(ms);
    else
        timer_.stop();
}

// ---- QtToolkit ----

std::unique_ptr<platform::Window> QtToolkit::CreateWindow(platform::WindowDesc& desc,
                                                          platform::WindowEvents& events) {
    return std::make_unique<QtWindow>(*this, desc, events);
}

std::unique_ptr<platform::Timer> QtToolkit::CreateTimer(std::function<void()> onTick) {
    return std::make_unique<QtTimer>(std::move(onTick));
}

std::string QtToolkit::PopupMenu(const platform::MenuDesc& menu, platform::Window& owner) {
    auto* qtOwner = dynamic_cast<QtWindow*>(&owner);
    QMenu popup(qtOwner ? qtOwner->Widget() : nullptr);
    std::vector<std::pair<QAction*, std::string>> names;
    for (const auto& entry : menu.entries) {
        if (entry.kind == platform::MenuKind::Separator) {
            popup.addSeparator();
            continue;
        }
        // Qt marks mnemonics with "&" as well, so captions go in unchanged.
        QAction* action = popup.addAction(Q(entry.caption));
        if (entry.kind == platform::MenuKind::Check) {
            action->setCheckable(true);
            action->setChecked(entry.checked);
        }
        names.emplace_back(action, entry.name);
    }
    const QAction* chosen = popup.exec(QCursor::pos());
    for (const auto& [action, name] : names)
        if (action == chosen) return name;
    return {};
}

void QtToolkit::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void QtToolkit::ShowError(std::string_view caption, std::string_view text) {
    QMessageBox::critical(nullptr, Q(caption), Q(text));
}

double QtToolkit::TwipsPerPixelX() const { return TwipsPerPixel(LogicalDpiX()); }
double QtToolkit::TwipsPerPixelY() const { return TwipsPerPixel(LogicalDpiY()); }

void QtToolkit::Quit(int status) { QCoreApplication::exit(status); }

}  // namespace hemu::qt
