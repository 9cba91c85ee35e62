#pragma once
#include <functional>

#include "platform/process.h"
#include "platform/win32/handles.h"

namespace hemu::win32 {

// The single-instance lock: a named mutex that lives as long as this object
// (and so as long as the process, which owns the object in wWinMain).
//
// A later copy that finds the mutex taken posts a registered message to the
// holder's hidden window of its own class, which asks the holder to bring
// its strip into view. The message loop hands that message to
// TakeShowRequest, so that the handler runs where every other call into the
// core runs.
class Win32Process : public platform::Process {
public:
    static constexpr const wchar_t* kMutexName = L"Hemu.SingleInstance";
    static constexpr const wchar_t* kListenerClass = L"Hemu.RunningCopy";
    static constexpr const wchar_t* kShowRequestName = L"Hemu.ShowStrip";

    bool AcquireSingleInstance() override;
    bool AskRunningCopyToShow() override;
    // Also makes the hidden window that requests are posted to.
    void SetShowRequestHandler(std::function<void()> handler) override;

    // True when `msg` is a request, whose handler then has run.
    bool TakeShowRequest(const MSG& msg);

private:
    UniqueHandle mutex_;
    UniqueHwnd listener_;
    UINT showRequest_ = 0;
    std::function<void()> onShowRequest_;
};

}  // namespace hemu::win32
