#pragma once
// A toolkit without a screen: windows only hold their descriptions, timers
// run on a real monotonic clock in a plain event loop. It lets test tools run
// the real start-up and sampling cycle with no display.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit.h"

namespace hemu::headless {

class HeadlessToolkit;

class HeadlessWindow : public platform::Window {
public:
    explicit HeadlessWindow(platform::WindowDesc& desc) : desc_(desc) {}
    void Refresh() override {}
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    bool IsVisible() const override { return visible_; }
    void Move(double leftTw, double topTw) override {
        desc_.leftTw = leftTw;
        desc_.topTw = topTw;
    }
    void MakeTopmost() override {}
    void Destroy() override { visible_ = false; }

private:
    platform::WindowDesc& desc_;
    bool visible_ = false;
};

class HeadlessTimer : public platform::Timer {
public:
    using Clock = std::chrono::steady_clock;
    HeadlessTimer(HeadlessToolkit& tk, std::function<void()> onTick);
    ~HeadlessTimer() override;
    void SetInterval(std::int32_t ms) override;
    std::int32_t Interval() const override { return interval_; }

    std::function<void()> onTick;
    Clock::time_point due;

private:
    HeadlessToolkit& tk_;
    std::int32_t interval_ = 0;
};

class HeadlessToolkit : public platform::Toolkit {
public:
    std::unique_ptr<platform::Window> CreateWindow(platform::WindowDesc& desc,
                                                   platform::WindowEvents& events) override;
    std::unique_ptr<platform::Timer> CreateTimer(std::function<void()> onTick) override;
    std::string PopupMenu(const platform::MenuDesc&, platform::Window&) override { return ""; }
    void ProcessPendingEvents() override {}
    void ShowError(std::string_view caption, std::string_view text) override;
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }
    void Quit(int status) override;

    // Fires due timers in order until Quit. `afterTick` runs after each
    // timer event, with the timer that fired. Returns the quit status.
    int Run(const std::function<void(platform::Timer&)>& afterTick);

private:
    friend class HeadlessTimer;
    std::vector<HeadlessTimer*> timers_;
    bool quit_ = false;
    int status_ = 0;
};

}  // namespace hemu::headless
