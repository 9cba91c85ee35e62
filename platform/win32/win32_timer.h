#pragma once
// The toolkit's timers: ids on the toolkit's one message-only window, so a
// timer needs no window of its own and none of them counts as one of the
// program's windows.
#include "platform/win32/win32.h"

#include <cstdint>
#include <functional>

#include "platform/toolkit.h"

namespace hemu::win32 {

class Win32Toolkit;

class Win32Timer : public platform::Timer {
public:
    Win32Timer(Win32Toolkit& toolkit, UINT_PTR id, std::function<void()> onTick);
    ~Win32Timer() override;
    Win32Timer(const Win32Timer&) = delete;
    Win32Timer& operator=(const Win32Timer&) = delete;

    void SetInterval(std::int32_t ms) override;
    std::int32_t Interval() const override { return interval_; }
    void Tick();

private:
    Win32Toolkit& toolkit_;
    UINT_PTR id_;
    std::function<void()> onTick_;
    std::int32_t interval_ = 0;
};

}  // namespace hemu::win32
