#pragma once
// The one door from Win32 callbacks into the core. An exception must not
// unwind through the window manager's frames; one that leaves the core is
// shown with its description and ends the program with status 1.
#include <exception>
#include <utility>

namespace hemu::win32 {

// True once a failure is being reported: the message box runs a message
// loop, and timers or paints queued behind the failure must not reach the
// core again.
bool CoreFailed() noexcept;
[[noreturn]] void ReportCoreFailure(const char* description) noexcept;

template <typename F>
void CallIntoCore(F&& f) noexcept {
    if (CoreFailed()) return;
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        ReportCoreFailure(e.what());
    } catch (...) {
        ReportCoreFailure("Unexpected error");
    }
}

}  // namespace hemu::win32
