#pragma once
// The core's timers on QTimer. A timer may settle: an idle machine's
// placement tick changes nothing, so it stops until an event on one of the
// program's windows, or the toolkit's caller, says something it looks at
// may have changed.
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit.h"

namespace hemu::qt {

class QtTimer;

// The timers whose ticks are held back, and what says whether they may be.
struct SettledTimers {
    // True when the program hears of every change that a held-back tick
    // could see; without it no timer settles.
    std::function<bool()> quiet;
    // Told whether a timer that settles is ticking: while it is, its ticks
    // look at what `quiet` vouches for and nothing else needs to.
    std::function<void(bool)> ticking;
    std::vector<QtTimer*> held;
    // `tickNow`: each one's first tick at once.
    void WakeAll(bool tickNow = false);
    void Forget(QtTimer* timer);
    void Tell(bool isTicking) const {
        if (ticking) ticking(isTicking);
    }
};

class QtTimer : public platform::Timer {
public:
    QtTimer(std::function<void()> onTick, std::shared_ptr<SettledTimers> settled);
    ~QtTimer() override;
    QtTimer(const QtTimer&) = delete;
    QtTimer& operator=(const QtTimer&) = delete;
    void SetInterval(std::int32_t ms) override;
    std::int32_t Interval() const override { return interval_; }
    // Stops the ticks until Wake(), when the program can tell that nothing
    // they look at will change before then.
    void Settle() override;
    // Ticks again, the first one a whole interval from now, or at once.
    void Wake(bool tickNow = false);

private:
    std::function<void()> onTick_;
    QTimer timer_;
    std::int32_t interval_ = 0;
    bool held_ = false;
    // Asked to settle once: its running and stopping are told from then on.
    bool settles_ = false;
    std::shared_ptr<SettledTimers> settled_;
};

}  // namespace hemu::qt
