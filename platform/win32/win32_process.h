#pragma once
#include "platform/process.h"
#include "platform/win32/handles.h"

namespace hemu::win32 {

// The single-instance lock: a named mutex that lives as long as this object
// (and so as long as the process, which owns the object in wWinMain).
class Win32Process : public platform::Process {
public:
    static constexpr const wchar_t* kMutexName = L"Hemu.SingleInstance";

    bool AcquireSingleInstance() override;

private:
    UniqueHandle mutex_;
};

}  // namespace hemu::win32
