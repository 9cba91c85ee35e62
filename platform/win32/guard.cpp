#include "platform/win32/guard.h"

#include "platform/win32/win32.h"

#include <atomic>
#include <string>

#include "platform/win32/text.h"

namespace hemu::win32 {
namespace {
std::atomic<bool> failed{false};
}

bool CoreFailed() noexcept { return failed.load(); }

void ReportCoreFailure(const char* description) noexcept {
    failed.store(true);
    std::wstring text;
    try {
        text = Widen(description ? description : "");
    } catch (...) {
        // Out of memory while reporting: the box still says something.
    }
    if (text.empty()) text = L"Unexpected error";
    ::MessageBoxW(nullptr, text.c_str(), kProgramNameWide.data(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    ::ExitProcess(1);
}

}  // namespace hemu::win32
