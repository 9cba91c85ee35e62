// Prints the active window each time sway's IPC says it changed, one line
// each: "ID LEFT TOP RIGHT BOTTOM floating|tiled|fullscreen native|x11", or
// "none"; ends when sway does. While the active window floats it asks again
// four times a second, as the chase does. For the Wayland session's test of the chase's
// source against a real sway.
#include <poll.h>

#include <cstdio>
#include <cstdlib>

#include "platform/linux/sway_ipc.h"

namespace {

const char* ModeName(hemu::sway::WindowMode mode) {
    switch (mode) {
        case hemu::sway::WindowMode::Floating: return "floating";
        case hemu::sway::WindowMode::Tiled: return "tiled";
        case hemu::sway::WindowMode::Fullscreen: return "fullscreen";
    }
    return "?";
}

void Print(const std::optional<hemu::sway::ActiveWindow>& active) {
    if (!active) {
        std::printf("none\n");
    } else {
        std::printf("%lld %d %d %d %d %s %s\n", static_cast<long long>(active->id), active->frame.left,
                    active->frame.top, active->frame.right, active->frame.bottom, ModeName(active->mode),
                    active->x11 ? "x11" : "native");
    }
    std::fflush(stdout);
}

}  // namespace

int main() {
    const char* path = std::getenv("SWAYSOCK");
    auto watch = hemu::sway::ActiveWindowWatch::Connect(path ? path : "");
    if (!watch || !watch->Start()) {
        std::fprintf(stderr, "sway_active_probe: no sway IPC socket at SWAYSOCK\n");
        return 1;
    }
    bool first = true;
    while (!watch->Lost()) {
        pollfd readable{watch->Fd(), POLLIN, 0};
        const int ready = ::poll(&readable, 1, watch->NeedsRefresh() ? 250 : -1);
        if (ready == 0) watch->Refresh();
        if (ready <= 0) continue;
        if (watch->OnReadable() || (first && !watch->Lost())) {
            Print(watch->Active());
            first = false;
        }
    }
    return 0;
}
