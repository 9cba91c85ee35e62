#include "platform/linux/qt_toolkit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSessionManager>
#include <QStyle>
#include <QStyleHints>
#include <QThread>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/linux/x11_state.h"

namespace hemu::qt {
namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A system colour by its index (the low byte), from the desktop's palette.
QColor SystemColour(platform::Colour c) {
    constexpr int kMenu = 4, kWindow = 5, kWindowText = 8, kButtonFace = 15, kButtonText = 18;
    switch (c & 0xFF) {
        case kMenu:
            return QApplication::palette("QMenu").color(QPalette::Window);
        case kWindow:
            return QApplication::palette().color(QPalette::Base);
        case kWindowText:
            return QApplication::palette().color(QPalette::Text);
        case kButtonText:
            return QApplication::palette().color(QPalette::ButtonText);
        case kButtonFace:
        default:
            return QApplication::palette().color(QPalette::Button);
    }
}

QColor ToQColor(platform::Colour c) {
    if (platform::IsSystemColour(c)) return SystemColour(c);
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

// Asks the window manager to stop a move it runs for `window`; defined
// with the other Xlib code at the end of this file.
void CancelSystemMove(QWidget& window);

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

bool DescWidget::Picture::operator==(const Picture& other) const {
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

DescWidget::Picture DescWidget::CurrentPicture() const {
    Picture picture;
    picture.background = desc_.background;
    picture.size = size();
    for (const DrawOp& op : BuildDrawList(desc_, Scale()))
        picture.ops.push_back({op, op.kind == DrawKind::Text && op.element ? op.element->text : std::string()});
    return picture;
}

void DescWidget::Repaint() {
    Picture picture = CurrentPicture();
    if (requested_ && *requested_ == picture) return;
    requested_ = std::move(picture);
    update();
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

bool DescWidget::SecondLeftPress(const QMouseEvent& e) {
    const QPoint at = e.globalPosition().toPoint();
    const bool second = lastLeftPress_ &&
                        e.timestamp() - lastLeftPress_->first <=
                            static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
                        (at - lastLeftPress_->second).manhattanLength() <=
                            QGuiApplication::styleHints()->mouseDoubleClickDistance();
    if (second)
        lastLeftPress_.reset();
    else
        lastLeftPress_.emplace(e.timestamp(), at);
    return second;
}

void DescWidget::mousePressEvent(QMouseEvent* e) {
    if (disposed_) return;
    pressGlobal_ = e->globalPosition().toPoint();
    const auto* image = ImageAt(e->position().toPoint());
    const auto button = ButtonOf(e->button());
    if (!image || !button) return;
    // The window manager's move takes the release from Qt, which then sees
    // the second press of a double-click as a new press; it is told apart
    // here with the desktop's own interval and distance.
    if (e->button() == Qt::LeftButton && SecondLeftPress(*e)) {
        events_.OnDblClick(image->name);
        return;
    }
    events_.OnMouseDown(image->name, *button);
}

void DescWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    manualDrag_.reset();
    if (!systemMove_) return;
    systemMove_ = false;
    // Once the window manager has moved the window, this release is Qt's
    // own note that the move ended. A window still where the press found
    // it means the button went up before the window manager took the
    // pointer (a quick click, or a drag quicker than it): it would wait for
    // another release and take the next press, the second half of a
    // double-click, for itself. Its move is stopped, and the window goes
    // where the drag would have taken it.
    if (pos() != dragFrom_) return;
    CancelSystemMove(*this);
    const QPoint moved = e->globalPosition().toPoint() - pressGlobal_;
    if (!moved.isNull()) move(dragFrom_ + moved);
}

void DescWidget::BeginDrag() {
    if (disposed_) return;
    following_ = true;
    // The window manager's own move, as a caption drag would run it. Asked
    // while the press is handled, it starts from the press's position, so
    // the window keeps its place under the pointer from the first motion on.
    if (QWindow* handle = windowHandle(); handle && handle->startSystemMove()) {
        systemMove_ = true;
        dragFrom_ = pos();
        return;
    }
    // No window manager that can: the window follows the pointer while the
    // press's implicit grab sends it the motion.
    manualDrag_ = pressGlobal_ - pos();
}

void DescWidget::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (disposed_ || !following_) return;
    // The core reads the position from the description. Pixels it set itself
    // keep its own twips, which may not be whole pixels.
    const PixelScale s = Scale();
    const QPoint p = pos();
    if (p.x() != static_cast<int>(std::lround(desc_.leftTw / s.twipsPerPixelX)))
        desc_.leftTw = p.x() * s.twipsPerPixelX;
    if (p.y() != static_cast<int>(std::lround(desc_.topTw / s.twipsPerPixelY)))
        desc_.topTw = p.y() * s.twipsPerPixelY;
}

void DescWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (disposed_) return;
    // Only the left button double-clicks; a quick second press of another
    // button is just another press.
    if (e->button() != Qt::LeftButton) {
        mousePressEvent(e);
        return;
    }
    lastLeftPress_.reset();
    if (const auto* image = ImageAt(e->position().toPoint())) events_.OnDblClick(image->name);
}

void DescWidget::mouseMoveEvent(QMouseEvent* e) {
    if (disposed_) return;
    if (manualDrag_) {
        if (e->buttons() & Qt::LeftButton) {
            move(e->globalPosition().toPoint() - *manualDrag_);
            return;
        }
        manualDrag_.reset();
    }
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

bool HasFamily(const QString& face) {
    return !face.isEmpty() && QFontDatabase::families().contains(face, Qt::CaseInsensitive);
}

// The family to draw a description's face with, or "" for the toolkit's
// own. The Japanese Windows faces the dialogs name are rarely installed
// here; a Japanese sans stands in, which also has their narrow digits
// closer than the toolkit's wide default.
QString DialogFamily(const QString& face) {
    if (face.isEmpty() || HasFamily(face)) return face;
    const QString folded = face.normalized(QString::NormalizationForm_KC).toLower();
    const bool japanese = folded.startsWith(QStringLiteral("ms ")) ||
                          std::any_of(face.begin(), face.end(), [](QChar ch) { return ch.unicode() >= 0x80; });
    if (!japanese) return {};
    for (const char* candidate : {"Noto Sans CJK JP", "IPAPGothic", "VL PGothic", "TakaoPGothic", "Droid Sans Fallback"})
        if (HasFamily(QString::fromLatin1(candidate))) return QString::fromLatin1(candidate);
    return {};
}

QFont DialogFont(const platform::WindowDesc& d) {
    QFont font = QGuiApplication::font();
    const QString family = DialogFamily(Q(d.font.face));
    if (!family.isEmpty()) font.setFamily(family);
    if (d.font.points > 0) font.setPointSizeF(d.font.points);
    font.setBold(d.font.bold);
    return font;
}

// A control's own font on top of the window's. A face with no stand-in
// keeps the window's family; Qt then draws each character from a font that
// has it, so Japanese text still shows wherever a Japanese font is installed.
QFont ControlFont(const QFont& windowFont, const platform::Font& own) {
    QFont font = windowFont;
    const QString family = DialogFamily(Q(own.face));
    if (!family.isEmpty()) font.setFamily(family);
    if (own.points > 0) font.setPointSizeF(own.points);
    font.setBold(own.bold);
    return font;
}

// A filled box in one colour that reports a click: press and release of the
// left button inside it.
class ColourBox : public QFrame {
public:
    ColourBox(QWidget* parent, std::function<void()> onClick) : QFrame(parent), onClick_(std::move(onClick)) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    }
    void SetColour(const QColor& c) {
        if (c == colour_) return;
        colour_ = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            QPainter p(this);
            p.fillRect(contentsRect(), colour_);
        }
        QFrame::paintEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            pressed_ = true;
            if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !pressed_) return;
        pressed_ = false;
        if (rect().contains(e->position().toPoint()) && onClick_) onClick_();
    }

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
    void SetCaption(const QString& caption) {
        if (caption == caption_) return;
        caption_ = caption;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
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

private:
    QString caption_;
};

int Px(double twips, double twipsPerPixel) { return static_cast<int>(std::lround(twips / twipsPerPixel)); }

}  // namespace

DialogWidget::DialogWidget(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events)
    : QWidget(nullptr, (desc.toolFrame ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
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
    using platform::ControlKind;
    std::vector<std::pair<int, QWidget*>> focusOrder;
    for (const auto& c : desc_.controls) {
        const std::string name = c.name;
        QWidget* w = nullptr;
        bool focusable = true;
        switch (c.kind) {
            case ControlKind::DropDownList: {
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
            case ControlKind::Button: {
                auto* button = new QPushButton(this);
                // Enter elsewhere in the dialog does not press it.
                button->setAutoDefault(false);
                button->setDefault(false);
                QObject::connect(button, &QPushButton::clicked, this,
                                 [this, name] { Dispatch([&] { events_.OnClick(name); }); });
                w = button;
                break;
            }
            case ControlKind::Frame: {
                w = new FrameBox(this);
                focusable = false;
                break;
            }
            case ControlKind::VScroll: {
                // An up/down control: the larger end of the range sits at the
                // top, so the upper arrow, Up and Page Up raise the value. Qt
                // puts its minimum at the top, so the bar holds the negated
                // value, and every arrow, key and click works the right way
                // round without further mapping.
                auto* bar = new QScrollBar(Qt::Vertical, this);
                // A drag of the thumb changes the value once, on release.
                bar->setTracking(false);
                QObject::connect(bar, &QScrollBar::valueChanged, this, [this, name](int negated) {
                    Dispatch([&] {
                        if (auto* control = platform::FindControl(desc_, name)) control->value = -negated;
                        events_.OnChange(name);
                    });
                });
                w = bar;
                break;
            }
            case ControlKind::OptionButton: {
                // Exclusive among the option buttons of one parent widget.
                auto* option = new QRadioButton(this);
                QObject::connect(option, &QRadioButton::clicked, this,
                                 [this, name] { Dispatch([&] { OptionClicked(name); }); });
                w = option;
                break;
            }
            case ControlKind::ColourBox: {
                w = new ColourBox(this, [this, name] { Dispatch([&] { events_.OnClick(name); }); });
                break;
            }
            case ControlKind::ReadOnlyText: {
                // Selectable and copyable, but not editable.
                auto* text = new QLineEdit(this);
                text->setReadOnly(true);
                text->setFrame(false);
                text->setTextMargins(0, 0, 0, 0);
                w = text;
                break;
            }
            case ControlKind::Picture: {
                // The program icon at its natural size in a one-pixel border.
                auto* picture = new QLabel(this);
                picture->setFrameStyle(QFrame::Box | QFrame::Plain);
                picture->setLineWidth(1);
                picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                picture->setPixmap(QPixmap(QStringLiteral(":/icons/hemu-32.png")));
                w = picture;
                focusable = false;
                break;
            }
            case ControlKind::Label: {
                auto* label = new QLabel(this);
                label->setWordWrap(true);
                w = label;
                focusable = false;
                break;
            }
        }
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
    if (disposed_) return;
    setWindowTitle(Q(desc_.caption));
    const PixelScale s = toolkit_.Scale();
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
        } else if (auto* text = qobject_cast<QLineEdit*>(w)) {
            QPalette pal = text->palette();
            pal.setColor(QPalette::Base, ToQColor(c.colour));
            text->setPalette(pal);
            // Set only on a change, so a selection the user made stays.
            if (text->text() != Q(c.caption)) {
                text->setText(Q(c.caption));
                text->setCursorPosition(0);
            }
        } else if (auto* box = dynamic_cast<ColourBox*>(w)) {
            box->SetColour(ToQColor(c.colour));
        }
    }
}

namespace {

// Whether a control's caption shows whole in a box of `box` pixels: a
// label's lines as it wraps them, an option's or a frame's single line.
bool CaptionFits(QWidget& w, const QFont& font, const platform::Control& c, QSize box) {
    if (c.caption.empty() || !c.visible) return true;
    const QFontMetrics fm(font);
    const QString text = Q(c.caption);
    switch (c.kind) {
        case platform::ControlKind::Label: {
            const QRect need = fm.boundingRect(QRect(0, 0, box.width(), 1 << 20), Qt::TextWordWrap, text);
            return need.width() <= box.width() && need.height() <= std::max(box.height(), fm.height());
        }
        case platform::ControlKind::OptionButton: {
            const int indicator = w.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &w) +
                                  w.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &w);
            return fm.horizontalAdvance(text) <= box.width() - indicator;
        }
        case platform::ControlKind::Frame:
            return fm.horizontalAdvance(text) + 10 <= box.width();
        default:
            return true;
    }
}

// The largest pixel size, from the font's own down to a floor, at which
// every caption passes `fits`.
template <typename Fits>
QFont Fitted(QFont font, Fits&& fits) {
    constexpr int kSmallestPx = 8;
    for (int px = QFontInfo(font).pixelSize(); px >= kSmallestPx; --px) {
        font.setPixelSize(px);
        if (fits(font)) break;
    }
    return font;
}

}  // namespace

void DialogWidget::FitText() {
    // The design's faces are seldom installed, and a stand-in drawn at the
    // design size is wider: "Memory" would lose its last letters. As the
    // strip does with its texts, the size goes down until every caption
    // fits, one size for all the controls in the window's font.
    if (fitted_ || disposed_) return;
    fitted_ = true;
    const PixelScale s = toolkit_.Scale();
    const auto boxOf = [&](const platform::Control& c) {
        return QSize(Px(c.width, s.twipsPerPixelX), Px(c.height, s.twipsPerPixelY));
    };
    const auto ownFont = [](const platform::Control& c) { return !c.font.face.empty() || c.font.points > 0; };
    const QFont shared = Fitted(font(), [&](const QFont& f) {
        for (const auto& c : desc_.controls) {
            const auto it = controls_.find(c.name);
            if (it != controls_.end() && !ownFont(c) && !CaptionFits(*it->second, f, c, boxOf(c))) return false;
        }
        return true;
    });
    if (shared != font()) setFont(shared);
    for (const auto& c : desc_.controls) {
        const auto it = controls_.find(c.name);
        if (it == controls_.end() || !ownFont(c)) continue;
        QWidget& w = *it->second;
        const QFont own = Fitted(w.font(), [&](const QFont& f) { return CaptionFits(w, f, c, boxOf(c)); });
        if (own != w.font()) w.setFont(own);
    }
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
    // Unmoved, a window is left to the window manager's placement.
    if (!desc_.systemPlaced) Move(desc_.leftTw, desc_.topTw);
}

QtWindow::~QtWindow() { Destroy(); }

void QtWindow::Refresh() {
    if (strip_) {
        strip_->Sync();
        strip_->Repaint();
    } else if (dialog_) {
        dialog_->Sync();
    }
}

void QtWindow::Show() {
    QWidget* w = Widget();
    if (!w || w->isVisible()) return;
    if (dialog_ && !placed_) dialog_->FitText();
    if (desc_.centred && !placed_) {
        // The outer frame in the middle of the screen, in whole pixels.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            const double tx = toolkit_.TwipsPerPixelX(), ty = toolkit_.TwipsPerPixelY();
            const int outerW = static_cast<int>(std::lround(desc_.widthTw / tx));
            const int outerH = static_cast<int>(std::lround(desc_.heightTw / ty));
            Move((area.x() + (area.width() - outerW) / 2) * tx, (area.y() + (area.height() - outerH) / 2) * ty);
        }
    }
    placed_ = true;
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
    if (strip_) strip_->EndFollowing();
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

void QtWindow::BringToFront() {
    QWidget* w = Widget();
    if (!w) return;
    w->raise();
    w->activateWindow();
}

void QtWindow::SetFocus(const std::string& control) {
    if (dialog_) dialog_->FocusControl(control);
}

void QtWindow::BeginDrag() {
    if (strip_) strip_->BeginDrag();
}

// ---- QtTimer ----

void SettledTimers::WakeAll() {
    auto timers = std::move(held);
    held.clear();
    for (QtTimer* timer : timers) timer->Wake();
}

void SettledTimers::Forget(QtTimer* timer) { std::erase(held, timer); }

QtTimer::QtTimer(std::function<void()> onTick, std::shared_ptr<SettledTimers> settled)
    : settled_(std::move(settled)) {
    QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(onTick)] { tick(); });
}

QtTimer::~QtTimer() {
    if (held_) settled_->Forget(this);
}

void QtTimer::Settle() {
    if (held_ || interval_ <= 0 || !settled_->quiet || !settled_->quiet()) return;
    timer_.stop();
    held_ = true;
    settled_->held.push_back(this);
}

void QtTimer::Wake() {
    if (!held_) return;
    held_ = false;
    settled_->Forget(this);
    if (interval_ > 0) timer_.start(interval_);
}

void QtTimer::SetInterval(std::int32_t ms) {
    if (held_) {
        held_ = false;
        settled_->Forget(this);
    }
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
    return std::make_unique<QtTimer>(std::move(onTick), settled_);
}

namespace {

// Wakes the held timers on any event that can change what a tick sees of
// the program's own windows; paints and timer events, the only ones of an
// idle program, pass untouched.
class WakeFilter : public QObject {
public:
    explicit WakeFilter(std::shared_ptr<SettledTimers> settled) : settled_(std::move(settled)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!settled_->held.empty()) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Close:
            case QEvent::Enter:
            case QEvent::Leave:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::WindowStateChange:
            case QEvent::ScreenChangeInternal:
                settled_->WakeAll();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::shared_ptr<SettledTimers> settled_;
};

}  // namespace

void QtToolkit::HoldSettledTimers(std::function<bool()> quiet) {
    settled_->quiet = std::move(quiet);
    if (!wakeFilter_) {
        wakeFilter_ = std::make_unique<WakeFilter>(settled_);
        QCoreApplication::instance()->installEventFilter(wakeFilter_.get());
    }
}

void QtToolkit::WakeTimers() { settled_->WakeAll(); }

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

void QtToolkit::ProcessPendingEvents() {
    ++processing_;
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{processing_};
    QCoreApplication::processEvents();
}

void QtToolkit::ShowError(std::string_view caption, std::string_view text) {
    QMessageBox::critical(nullptr, Q(caption), Q(text));
}

double QtToolkit::TwipsPerPixelX() const { return TwipsPerPixel(LogicalDpiX()); }
double QtToolkit::TwipsPerPixelY() const { return TwipsPerPixel(LogicalDpiY()); }

void QtToolkit::Quit(int status) {
    quitting_ = true;
    QCoreApplication::exit(status);
}

void QtToolkit::SetEndSessionHandler(std::function<void()> handler) { endSession_ = std::move(handler); }

namespace {

// The write end of the pipe that carries a termination signal into the
// event loop. A signal handler may only do async-signal-safe work: it writes
// the signal's number and returns.
int g_signalWrite = -1;

extern "C" void OnTerminationSignal(int signo) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signo);
    if (g_signalWrite >= 0) {
        const ssize_t ignored = ::write(g_signalWrite, &byte, 1);
        static_cast<void>(ignored);
    }
    errno = saved;
}

}  // namespace

void QtToolkit::CatchEndOfSession() {
    if (signalNotifier_) return;
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        signalRead_.Reset(fds[0]);
        // Stays open for the life of the process: a signal may come at any
        // time, also while the program is ending.
        g_signalWrite = fds[1];
        signalNotifier_ = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
        QObject::connect(signalNotifier_.get(), &QSocketNotifier::activated, signalNotifier_.get(), [this] {
            unsigned char drained[64];
            while (::read(signalRead_.Get(), drained, sizeof drained) > 0) {
            }
            EndSession();
        });
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signo : {SIGTERM, SIGINT, SIGHUP}) sigaction(signo, &action, nullptr);
    }
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp,
                     [this](QSessionManager&) { EndSession(); }, Qt::DirectConnection);
#endif
}

void QtToolkit::EndSession() {
    if (ended_) return;
    // A popup menu, the colour dialog or a message box runs an event loop of
    // its own inside one of the core's handlers, and ProcessPendingEvents
    // runs events inside one too. Ending there would pull the windows from
    // under that handler, so the nested loop is closed first and the end
    // comes once the handler has returned.
    if (processing_ > 0 || QThread::currentThread()->loopLevel() > 1) {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
        QTimer::singleShot(10, qApp, [this] { EndSession(); });
        return;
    }
    ended_ = true;
    if (endSession_) endSession_();
    // The handler ends the program when no window is left; one the user
    // still has open (the about box) does not keep it alive here.
    if (!quitting_) Quit(0);
}

}  // namespace hemu::qt

// Xlib last: its macros (None, Bool, Status) collide with Qt names.
#include <X11/Xlib.h>

namespace hemu::qt {
namespace {

void CancelSystemMove(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* dpy = x11 ? x11->display() : nullptr;
    if (!dpy) return;
    constexpr long kMoveResizeCancel = 11;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = static_cast<::Window>(window.winId());
    ev.xclient.message_type = XInternAtom(dpy, "_NET_WM_MOVERESIZE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[2] = kMoveResizeCancel;
    ev.xclient.data.l[3] = Button1;
    ev.xclient.data.l[4] = 1;  // from an ordinary application
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
}

}  // namespace
}  // namespace hemu::qt
