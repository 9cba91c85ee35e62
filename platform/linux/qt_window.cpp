// Where the core's windows go on the screen and how they are shown; the
// widgets inside them paint and take input on their own.

#include "platform/linux/qt_window.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/linux/qt_convert.h"
#include "platform/linux/qt_toolkit.h"
#include "platform/linux/x11_state.h"

namespace hemu::qt {

QtWindow::QtWindow(QtToolkit& toolkit, platform::WindowDesc& desc, platform::WindowEvents& events)
    : toolkit_(toolkit), desc_(desc) {
    if (desc_.dialog)
        dialog_ = std::make_unique<DialogWidget>(toolkit, desc, events);
    else if (desc_.normalWindow)
        framed_ = std::make_unique<FramedWidget>(toolkit, desc, events);
    else
        strip_ = std::make_unique<QtStrip>(toolkit, desc, events);
    // Unmoved, a window is left to the window manager's placement.
    if (!desc_.systemPlaced) Move(desc_.leftTw, desc_.topTw);
}

QtWindow::~QtWindow() { Destroy(); }

QWindow* QtWindow::Handle() const {
    if (strip_) return strip_.get();
    QWidget* w = Widget();
    return w ? w->windowHandle() : nullptr;
}

WId QtWindow::NativeId() const {
    if (strip_) return strip_->winId();
    QWidget* w = Widget();
    return w ? w->winId() : 0;
}

void QtWindow::Refresh() {
    if (strip_) {
        strip_->Sync();
        strip_->Repaint();
    } else if (dialog_) {
        dialog_->Sync();
    } else if (framed_) {
        framed_->Sync();
    }
}

void QtWindow::Show() {
    if (strip_) {
        ShowStrip();
        return;
    }
    QWidget* w = Widget();
    if (!w || w->isVisible()) return;
    if (dialog_ && !placed_) dialog_->FitText();
    if (desc_.centred && !placed_) {
        // The outer frame in the middle of the area asked for, else of the
        // screen, in whole pixels.
        const double tx = toolkit_.TwipsPerPixelX(), ty = toolkit_.TwipsPerPixelY();
        const QScreen* screen = QGuiApplication::primaryScreen();
        std::optional<QRect> area;
        if (desc_.centreWidthTw > 0 && desc_.centreHeightTw > 0)
            area = QRect(Px(desc_.centreLeftTw, tx), Px(desc_.centreTopTw, ty), Px(desc_.centreWidthTw, tx),
                         Px(desc_.centreHeightTw, ty));
        else if (screen)
            area = screen->geometry();
        if (area) {
            // A dialog grown for a large desktop font is wider than its
            // design: its frame of 3-pixel borders and a 19-pixel caption
            // around what it holds now.
            const int outerW = std::max(Px(desc_.widthTw, tx), w->width() + 2 * 3);
            const int outerH = std::max(Px(desc_.heightTw, ty), w->height() + 2 * 3 + 19);
            Move((area->x() + (area->width() - outerW) / 2) * tx, (area->y() + (area->height() - outerH) / 2) * ty);
        }
    }
    placed_ = true;
    if (framed_) {
        // A normal window keeps its taskbar entry and the window manager's
        // place; the core lays it out for its size before it is seen.
        framed_->ReportSize();
        w->show();
        return;
    }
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

void QtWindow::ShowStrip() {
    if (strip_->isVisible()) return;
    placed_ = true;
    // The window manager forgets a window's states when it is withdrawn, so
    // they are set again before every map. The strip is part of the desktop
    // rather than of one workspace, and a pager has nothing to offer for it.
    PresetWmState(*strip_, WmState::SkipTaskbar);
    PresetWmState(*strip_, WmState::SkipPager);
    PresetWmState(*strip_, WmState::Sticky);
    PresetAllDesktops(*strip_);
    // Qt maps the strip where it last knew it to be; a move sent straight to
    // the server may not have come back to Qt yet.
    strip_->setPosition(static_cast<int>(std::lround(desc_.leftTw / toolkit_.TwipsPerPixelX())),
                        static_cast<int>(std::lround(desc_.topTw / toolkit_.TwipsPerPixelY())));
    strip_->show();
}

void QtWindow::Hide() {
    if (strip_) strip_->hide();
    if (QWidget* w = Widget()) w->hide();
}

bool QtWindow::IsVisible() const {
    if (strip_) return strip_->isVisible();
    const QWidget* w = Widget();
    return w && w->isVisible();
}

namespace {

// The server's pixels for a point in Qt's: each screen keeps its device
// top-left, and inside it a Qt pixel is the screen's device pixel ratio of
// them. Qt does this itself for its own moves, not for ours to the server.
QPoint DevicePoint(QPoint logical) {
    const QScreen* screen = QGuiApplication::screenAt(logical);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return logical;
    const double ratio = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    return {origin.x() + static_cast<int>(std::lround((logical.x() - origin.x()) * ratio)),
            origin.y() + static_cast<int>(std::lround((logical.y() - origin.y()) * ratio))};
}

}  // namespace

void QtWindow::Move(double leftTw, double topTw) {
    desc_.leftTw = leftTw;
    desc_.topTw = topTw;
    const int x = static_cast<int>(std::lround(leftTw / toolkit_.TwipsPerPixelX()));
    const int y = static_cast<int>(std::lround(topTw / toolkit_.TwipsPerPixelY()));
    if (strip_) {
        MoveStrip(x, y);
        return;
    }
    // A top-level widget's position is its frame's.
    if (QWidget* w = Widget()) w->move(x, y);
}

void QtWindow::MoveStrip(int x, int y) {
    strip_->EndFollowing();
    // The strip follows the active window on every move of it: straight to
    // the server while it is shown (it has no frame). Hidden, Qt's move
    // only records the place for the next map.
    if (strip_->isVisible()) {
        const QPoint device = DevicePoint({x, y});
        if (toolkit_.MoveShownWindow(strip_->winId(), device.x(), device.y())) return;
        if (MoveMapped(*strip_, device.x(), device.y())) return;
    }
    strip_->setPosition(x, y);
}

void QtWindow::MakeTopmost() {
    if (strip_) {
        strip_->raise();
        // A window manager may drop the state (another program asks it to,
        // or the user toggles it); asking again puts the strip back on top.
        if (strip_->isVisible()) RequestWmState(*strip_, WmState::KeepAbove);
        return;
    }
    QWidget* w = Widget();
    if (!w) return;
    w->raise();
    if (w->isVisible()) RequestWmState(*w, WmState::KeepAbove);
}

void QtWindow::Destroy() {
    if (strip_) strip_.release()->Dispose();
    if (dialog_) dialog_.release()->Dispose();
    if (framed_) framed_.release()->Dispose();
}

void QtWindow::BringToFront() {
    if (strip_) {
        strip_->raise();
        strip_->requestActivate();
        return;
    }
    QWidget* w = Widget();
    if (!w) return;
    // A dialog the user iconified has no taskbar entry to bring it back by.
    if (w->isMinimized()) w->showNormal();
    w->raise();
    w->activateWindow();
}

void QtWindow::SetFocus(const std::string& control) {
    if (dialog_) dialog_->FocusControl(control);
}

void QtWindow::BeginDrag() {
    if (strip_) strip_->BeginDrag();
}

}  // namespace hemu::qt
