// A pointer for a headless wlroots compositor, whose seat has none: moves and
// buttons through zwlr_virtual_pointer_v1.
//   wl_virtual_pointer [--extent WxH] [COMMAND...]
// Commands, from the command line or, when none is given there, one line at a
// time from standard input:
//   move X Y           the pointer to (X, Y) of the extent (absolute)
//   by DX DY           the pointer by (DX, DY) pixels (relative)
//   press [BUTTON]     BUTTON is left (the default), right or middle
//   release [BUTTON]
//   click [BUTTON]     a press and its release
//   sleep MS
// Each input line is answered with "ok" once the compositor has it, so a
// script that waits for the answer knows the move has landed. The pointer
// device lives as long as the process: a seat whose only pointer goes away
// tells every client that the pointer left.
#include <linux/input-event-codes.h>
#include <time.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

std::uint32_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

bool ButtonCode(const std::string& name, std::uint32_t& code) {
    if (name == "left") code = BTN_LEFT;
    else if (name == "right") code = BTN_RIGHT;
    else if (name == "middle") code = BTN_MIDDLE;
    else return false;
    return true;
}

class Pointer {
public:
    Pointer(zwlr_virtual_pointer_v1* pointer, std::uint32_t width, std::uint32_t height)
        : pointer_(pointer), width_(width), height_(height) {}

    // Runs one command from `words`, starting at `at`; false on a word it
    // does not know.
    bool Run(const std::vector<std::string>& words, std::size_t& at) {
        const std::string& verb = words[at++];
        auto number = [&](long& out) {
            if (at >= words.size()) return false;
            char* end = nullptr;
            out = std::strtol(words[at].c_str(), &end, 10);
            if (*end != '\0') return false;
            ++at;
            return true;
        };
        auto button = [&](std::uint32_t& code) {
            code = BTN_LEFT;
            if (at < words.size() && ButtonCode(words[at], code)) ++at;
        };
        long x = 0, y = 0;
        std::uint32_t code = 0;
        if (verb == "move") {
            if (!number(x) || !number(y) || x < 0 || y < 0) return false;
            zwlr_virtual_pointer_v1_motion_absolute(pointer_, NowMs(), static_cast<std::uint32_t>(x),
                                                    static_cast<std::uint32_t>(y), width_, height_);
        } else if (verb == "by") {
            if (!number(x) || !number(y)) return false;
            zwlr_virtual_pointer_v1_motion(pointer_, NowMs(), wl_fixed_from_int(static_cast<int>(x)),
                                           wl_fixed_from_int(static_cast<int>(y)));
        } else if (verb == "press" || verb == "release") {
            button(code);
            zwlr_virtual_pointer_v1_button(pointer_, NowMs(), code,
                                           verb == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                           : WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (verb == "click") {
            button(code);
            zwlr_virtual_pointer_v1_button(pointer_, NowMs(), code, WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(pointer_);
            zwlr_virtual_pointer_v1_button(pointer_, NowMs(), code, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (verb == "sleep") {
            if (!number(x) || x < 0) return false;
            timespec pause{x / 1000, (x % 1000) * 1000000};
            nanosleep(&pause, nullptr);
            return true;
        } else {
            return false;
        }
        zwlr_virtual_pointer_v1_frame(pointer_);
        return true;
    }

private:
    zwlr_virtual_pointer_v1* pointer_;
    std::uint32_t width_, height_;
};

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// Runs every command in `words`; the compositor has them all on return.
bool RunAll(wl_display* display, Pointer& pointer, const std::vector<std::string>& words) {
    std::size_t at = 0;
    while (at < words.size()) {
        const std::string verb = words[at];
        if (!pointer.Run(words, at)) {
            std::fprintf(stderr, "wl_virtual_pointer: cannot read the command at \"%s\"\n", verb.c_str());
            return false;
        }
        if (wl_display_roundtrip(display) < 0) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint32_t width = 1024, height = 768;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--extent") == 0 && i + 1 < argc) {
            unsigned w = 0, h = 0;
            if (std::sscanf(argv[++i], "%ux%u", &w, &h) != 2 || w == 0 || h == 0) {
                std::fprintf(stderr, "wl_virtual_pointer: --extent WxH\n");
                return 2;
            }
            width = w;
            height = h;
        } else {
            words.emplace_back(argv[i]);
        }
    }

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wl_virtual_pointer: no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager) {
        std::fprintf(stderr, "wl_virtual_pointer: the compositor has no zwlr_virtual_pointer_manager_v1\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* device =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    wl_display_roundtrip(display);
    Pointer pointer(device, width, height);

    bool good = true;
    if (!words.empty()) {
        good = RunAll(display, pointer, words);
    } else {
        std::string line;
        while (good && std::getline(std::cin, line)) {
            good = RunAll(display, pointer, Words(line));
            std::cout << (good ? "ok" : "error") << std::endl;
        }
    }
    zwlr_virtual_pointer_v1_destroy(device);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return good ? 0 : 1;
}
