// Another program's native window on a Wayland test session: an xdg-shell
// top level filled with one colour, at the size the compositor gives it.
//   wl_test_window [--app-id ID] [--title TEXT] [--size WxH] [--colour RRGGBB]
//                  [--fullscreen] [--maximized]
// The compositor chooses where it stands (a test's compositor configuration
// floats it by its app id). It runs until it is killed or closed.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "xdg-shell-client-protocol.h"

namespace {

struct Window {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm_base = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* shell_surface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wl_buffer* buffer = nullptr;
    std::int32_t width = 320, height = 200;
    std::int32_t buffer_width = 0, buffer_height = 0;
    std::uint32_t colour = 0xff3060a0;
    bool closed = false;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* window = static_cast<Window*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        window->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        window->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        window->wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnPing(void*, xdg_wm_base* wm_base, std::uint32_t serial) { xdg_wm_base_pong(wm_base, serial); }
const xdg_wm_base_listener kWmBaseListener = {OnPing};

void OnBufferRelease(void*, wl_buffer*) {}
const wl_buffer_listener kBufferListener = {OnBufferRelease};

// A new buffer of the window's size, filled with its colour; one buffer
// suffices because the picture never changes.
bool Paint(Window& window) {
    if (window.buffer && window.buffer_width == window.width && window.buffer_height == window.height) return true;
    const std::int32_t stride = window.width * 4;
    const std::int32_t size = stride * window.height;
    const int fd = memfd_create("wl_test_window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) return false;
    void* pixels = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    auto* pixel = static_cast<std::uint32_t*>(pixels);
    for (std::int32_t i = 0; i < window.width * window.height; ++i) pixel[i] = window.colour;
    munmap(pixels, static_cast<std::size_t>(size));
    wl_shm_pool* pool = wl_shm_create_pool(window.shm, fd, size);
    if (window.buffer) wl_buffer_destroy(window.buffer);
    window.buffer = wl_shm_pool_create_buffer(pool, 0, window.width, window.height, stride, WL_SHM_FORMAT_ARGB8888);
    wl_buffer_add_listener(window.buffer, &kBufferListener, &window);
    wl_shm_pool_destroy(pool);
    close(fd);
    window.buffer_width = window.width;
    window.buffer_height = window.height;
    wl_surface_attach(window.surface, window.buffer, 0, 0);
    wl_surface_damage(window.surface, 0, 0, window.width, window.height);
    return true;
}

void OnSurfaceConfigure(void* data, xdg_surface* shell_surface, std::uint32_t serial) {
    auto* window = static_cast<Window*>(data);
    xdg_surface_ack_configure(shell_surface, serial);
    if (!Paint(*window)) window->closed = true;
    wl_surface_commit(window->surface);
}
const xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};

void OnToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
    auto* window = static_cast<Window*>(data);
    // Zero leaves the size to the client.
    if (width > 0) window->width = width;
    if (height > 0) window->height = height;
}
void OnToplevelClose(void* data, xdg_toplevel*) { static_cast<Window*>(data)->closed = true; }
// Bound at version 1, so the later events never come.
void OnToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                                 OnToplevelCapabilities};

}  // namespace

int main(int argc, char** argv) {
    Window window;
    std::string app_id = "hemu-test-window", title = "Test window";
    bool fullscreen = false, maximized = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool has_value = i + 1 < argc;
        if (option == "--app-id" && has_value) {
            app_id = argv[++i];
        } else if (option == "--title" && has_value) {
            title = argv[++i];
        } else if (option == "--size" && has_value) {
            if (std::sscanf(argv[++i], "%dx%d", &window.width, &window.height) != 2 || window.width <= 0 ||
                window.height <= 0) {
                std::fprintf(stderr, "wl_test_window: --size WxH\n");
                return 2;
            }
        } else if (option == "--colour" && has_value) {
            window.colour = 0xff000000u | static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 16));
        } else if (option == "--fullscreen") {
            fullscreen = true;
        } else if (option == "--maximized") {
            maximized = true;
        } else {
            std::fprintf(stderr, "wl_test_window: unknown option %s\n", option.c_str());
            return 2;
        }
    }

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wl_test_window: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &window);
    wl_display_roundtrip(display);
    if (!window.compositor || !window.shm || !window.wm_base) {
        std::fprintf(stderr, "wl_test_window: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
        return 1;
    }
    xdg_wm_base_add_listener(window.wm_base, &kWmBaseListener, &window);
    window.surface = wl_compositor_create_surface(window.compositor);
    window.shell_surface = xdg_wm_base_get_xdg_surface(window.wm_base, window.surface);
    xdg_surface_add_listener(window.shell_surface, &kSurfaceListener, &window);
    window.toplevel = xdg_surface_get_toplevel(window.shell_surface);
    xdg_toplevel_add_listener(window.toplevel, &kToplevelListener, &window);
    xdg_toplevel_set_app_id(window.toplevel, app_id.c_str());
    xdg_toplevel_set_title(window.toplevel, title.c_str());
    if (fullscreen) xdg_toplevel_set_fullscreen(window.toplevel, nullptr);
    if (maximized) xdg_toplevel_set_maximized(window.toplevel);
    // The first commit has no buffer: the compositor answers with the
    // configure that the first picture waits for.
    wl_surface_commit(window.surface);

    while (!window.closed && wl_display_dispatch(display) >= 0) {
    }
    wl_display_disconnect(display);
    return 0;
}
