/*
 * Routes X errors by connection: one process-wide handler looks the display up in a mutex-guarded
 * table that TrapErrors and UntrapErrors edit, and the counter found there must live until it is
 * untrapped.
 */
#include "platform/linux/x11_error_trap.h"

#include <mutex>
#include <unordered_map>

namespace hemu::qt::x11 {
namespace {

struct ErrorRegistry {
    std::mutex mutex;
    std::unordered_map<Display*, unsigned long*> counters;
    XErrorHandler previous = nullptr;
    bool installed = false;
};

ErrorRegistry& Errors() {
    static ErrorRegistry registry;
    return registry;
}

int OnXError(Display* dpy, XErrorEvent* event) {
    XErrorHandler previous = nullptr;
    {
        ErrorRegistry& reg = Errors();
        std::lock_guard<std::mutex> lock(reg.mutex);
        const auto it = reg.counters.find(dpy);
        if (it != reg.counters.end()) {
            ++*it->second;
            return 0;
        }
        // Copied out so that the earlier handler runs with the mutex released.
        previous = reg.previous;
    }
    return previous ? previous(dpy, event) : 0;
}

}  // namespace

void TrapErrors(Display* dpy, unsigned long* counter) {
    ErrorRegistry& reg = Errors();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.counters[dpy] = counter;
    // Installing twice would make OnXError its own predecessor, and an untrapped display's error
    // would then recurse without end.
    if (!reg.installed) {
        reg.previous = XSetErrorHandler(OnXError);
        reg.installed = true;
    }
}

void UntrapErrors(Display* dpy) {
    ErrorRegistry& reg = Errors();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.counters.erase(dpy);
}

}  // namespace hemu::qt::x11
