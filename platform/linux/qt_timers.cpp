// Timer ticks, their settling, and the event filter that wakes settled
// timers when one of the program's windows sees an event.

#include "platform/linux/qt_timers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMoveEvent>
#include <QObject>
#include <utility>

#include "platform/linux/qt_strip.h"
#include "platform/linux/qt_toolkit.h"

namespace hemu::qt {

void SettledTimers::WakeAll(bool tickNow) {
    auto timers = std::move(held);
    held.clear();
    for (QtTimer* timer : timers) timer->Wake(tickNow);
}

void SettledTimers::Forget(QtTimer* timer) { std::erase(held, timer); }

QtTimer::QtTimer(std::function<void()> onTick, std::shared_ptr<SettledTimers> settled)
    : onTick_(std::move(onTick)), settled_(std::move(settled)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { onTick_(); });
}

QtTimer::~QtTimer() {
    if (held_) settled_->Forget(this);
}

void QtTimer::Settle() {
    if (held_ || interval_ <= 0 || !settled_->quiet || !settled_->quiet()) return;
    timer_.stop();
    held_ = true;
    settles_ = true;
    settled_->held.push_back(this);
    settled_->Tell(false);
}

void QtTimer::Wake(bool tickNow) {
    if (!held_) return;
    held_ = false;
    settled_->Forget(this);
    if (interval_ > 0) timer_.start(interval_);
    settled_->Tell(interval_ > 0);
    if (tickNow && interval_ > 0) onTick_();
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
    if (settles_) settled_->Tell(ms > 0);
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
                if (!OwnMoveArriving(watched, *static_cast<QMoveEvent*>(event))) settled_->WakeAll();
                break;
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
    // A window the core moved hears of the move once the window system has
    // made it, after the tick that asked for it, which settled with the new
    // place in view.
    static bool OwnMoveArriving(QObject* watched, const QMoveEvent& move) {
        const auto* strip = dynamic_cast<const QtStrip*>(watched);
        return strip && move.pos() == strip->DescribedPlace();
    }

    std::shared_ptr<SettledTimers> settled_;
};

}  // namespace

void QtToolkit::HoldSettledTimers(std::function<bool()> quiet, std::function<void(bool)> ticking) {
    settled_->quiet = std::move(quiet);
    settled_->ticking = std::move(ticking);
    if (!wakeFilter_) {
        wakeFilter_ = std::make_unique<WakeFilter>(settled_);
        QCoreApplication::instance()->installEventFilter(wakeFilter_.get());
    }
}

void QtToolkit::WakeTimers() { settled_->WakeAll(); }

void QtToolkit::TickSettledTimersNow() { settled_->WakeAll(true); }

}  // namespace hemu::qt
