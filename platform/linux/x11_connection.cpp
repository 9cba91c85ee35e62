#include "platform/linux/x11_connection.h"

#include <X11/Xlibint.h>
#include <time.h>

#include "platform/linux/x11_error_trap.h"

namespace hemu::qt::x11 {
namespace {

constexpr std::array<const char*, kAtomCount> kAtomNames = {
    "_NET_ACTIVE_WINDOW",
    "_NET_WORKAREA",
    "_NET_CURRENT_DESKTOP",
    "_NET_WM_STATE",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "WM_STATE",
    "_NET_FRAME_EXTENTS",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "WM_CLIENT_LEADER",
    "_NET_SUPPORTED",
    "_NET_VIRTUAL_ROOTS",
};

}  // namespace

long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Needs a 64-bit long: 3 s and 5 ns give 3000000005, past a 32-bit range.
    return static_cast<long>(ts.tv_sec) * 1'000'000'000L + ts.tv_nsec;
}

Connection::~Connection() {
    if (!dpy) return;
    // Before the close, while dpy is still a valid display.
    UntrapErrors(dpy);
    XCloseDisplay(dpy);
}

void Connection::Open() {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) return;
    TrapErrors(dpy, &errors);
    root = DefaultRootWindow(dpy);
    // False creates names the server lacks, so no atom stays None for want of an earlier user.
    XInternAtoms(dpy, const_cast<char**>(kAtomNames.data()), static_cast<int>(kAtomCount), False, atoms.data());
}

void Connection::Flush() const {
    // Xlib's own way to hand its buffer to the connection, without the look
    // for events that XFlush adds.
    LockDisplay(dpy);
    _XSend(dpy, nullptr, 0);
    UnlockDisplay(dpy);
}

// Offset counts 32-bit items, not bytes: offset 8 with count 4 reads items 8 to 11.
std::optional<std::vector<unsigned long>> Connection::Read32(::Window w, Atom property, Atom type, long offset,
                                                             long count) const {
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(dpy, w, property, offset, count, False, type, &actualType, &format,
                                          &items, &after, &data);
    std::optional<std::vector<unsigned long>> result;
    // A type mismatch still returns Success, hence the actualType test. An existing but empty
    // property gives an empty vector, not nullopt.
    if (status == Success && data && format == 32 && (type == AnyPropertyType || actualType == type)) {
        // Xlib hands 32-bit items over as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        result.emplace(values, values + items);
    }
    if (data) XFree(data);
    return result;
}

}  // namespace hemu::qt::x11
