/*
 * An event loop driven by timers alone. Each timer adds itself to a list the toolkit holds, and
 * Run picks the running timer that is due first, sleeps until then, calls its tick and hands it to
 * the caller's callback. Quit only sets a flag, so the loop ends after the current event is
 * finished.
 */
#include "tests/tools/headless_toolkit.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

namespace hemu::headless {

HeadlessTimer::HeadlessTimer(HeadlessToolkit& tk, std::function<void()> tick)
    : onTick(std::move(tick)), tk_(tk) {
    // The toolkit keeps a bare pointer; the destructor takes it out again, so the toolkit must
    // outlive its timers.
    tk_.timers_.push_back(this);
}

HeadlessTimer::~HeadlessTimer() { std::erase(tk_.timers_, this); }

void HeadlessTimer::SetInterval(std::int32_t ms) {
    // Zero means stopped: Run passes over such timers.
    interval_ = ms < 0 ? 0 : ms;
    due = Clock::now() + std::chrono::milliseconds(interval_);
}

std::unique_ptr<platform::Window> HeadlessToolkit::CreateWindow(platform::WindowDesc& desc,
                                                                 platform::WindowEvents&) {
    return std::make_unique<HeadlessWindow>(desc);
}

std::unique_ptr<platform::Timer> HeadlessToolkit::CreateTimer(std::function<void()> onTick) {
    return std::make_unique<HeadlessTimer>(*this, std::move(onTick));
}

void HeadlessToolkit::ShowError(std::string_view caption, std::string_view text) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
}

void HeadlessToolkit::Quit(int status) {
    quit_ = true;
    status_ = status;
}

int HeadlessToolkit::Run(const std::function<void(platform::Timer&)>& afterTick) {
    while (!quit_) {
        HeadlessTimer* next = nullptr;
        for (auto* t : timers_)
            if (t->Interval() > 0 && (!next || t->due < next->due)) next = t;
        // With no running timer no event could follow, so waiting would never end.
        if (!next) break;
        std::this_thread::sleep_until(next->due);
        // Like a window-system timer: the next event is one interval after
        // this one is handled, so a slow tick delays the ones after it.
        next->due = HeadlessTimer::Clock::now() + std::chrono::milliseconds(next->Interval());
        // The due time is set before this call, so an interval changed inside the tick takes
        // effect.
        next->onTick();
        // The tick may have ended the timer's owner.
        if (afterTick && std::find(timers_.begin(), timers_.end(), next) != timers_.end()) afterTick(*next);
    }
    return status_;
}

}  // namespace hemu::headless
