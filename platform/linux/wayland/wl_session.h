#pragma once
// The strip's own connection to the Wayland compositor, apart from the one
// Qt keeps for the dialogs: its globals, the outputs, the seat's pointer and
// keyboard handed to whichever of our surfaces they are on, and whether the
// session is idle. Its events are read inside Qt's event loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/linux/wayland/keyboard_map.h"
#include "platform/linux/wayland/layer_place.h"

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_pointer;
struct wl_keyboard;
struct wl_output;
struct wl_surface;
struct wl_cursor_theme;
struct zwlr_layer_shell_v1;
struct xdg_wm_base;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;
struct zwp_relative_pointer_manager_v1;
struct zwp_relative_pointer_v1;
class QSocketNotifier;

namespace hemu::wl {

// Pointer events for one surface, in its own logical coordinates.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual void PointerEnter(std::uint32_t serial, double x, double y) = 0;
    virtual void PointerLeave() = 0;
    virtual void PointerMotion(double x, double y) = 0;
    // `button` is the evdev code (BTN_LEFT...).
    virtual void PointerButton(std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                               bool pressed) = 0;
    // How far the pointer moved, whatever the surface did meanwhile; only
    // where the compositor tells (relative pointer).
    virtual void PointerMovedBy(double /*dx*/, double /*dy*/) {}
};

class KeyTarget {
public:
    virtual ~KeyTarget() = default;
    // The keysym the user's layout puts on the key; only presses are told.
    virtual void KeyPressed(std::uint32_t keysym) = 0;
};

enum class IdleSource { None, ExtIdleNotify, KdeIdle };

class WaylandSession {
public:
    // Connects to the session WAYLAND_DISPLAY names and learns its globals.
    WaylandSession();
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // The strip can sit on the desktop here.
    bool OffersLayerShell() const { return layerShell_ && compositor_ && shm_; }
    // Pointer motion by its distance, which a drag of a surface that moves
    // under the pointer needs.
    bool TellsRelativeMotion() const { return relativePointer_ != nullptr; }

    // Reads the connection from Qt's event loop and sends what is queued
    // before the loop sleeps. `changed` hears of every batch of events: the
    // pointer, the outputs or idleness may have changed.
    // `lost` runs once should the compositor go away; the program then ends.
    void AttachToEventLoop(std::function<void()> changed, std::function<void()> lost);

    // Idle after `seconds` without input, told by the session.
    void WatchIdle(std::int32_t seconds);
    bool Idle() const { return idle_; }
    IdleSource Idleness() const { return idleSource_; }

    std::vector<OutputArea> Outputs() const;
    wl_output* OutputAt(std::size_t index) const;

    wl_display* Display() const { return display_; }
    wl_compositor* Compositor() const { return compositor_; }
    wl_shm* Shm() const { return shm_; }
    wl_seat* Seat() const { return seat_; }
    zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
    xdg_wm_base* WmBase() const { return wmBase_; }

    // Pointer events on `surface` go to `target` until unrouted.
    void Route(wl_surface* surface, PointerTarget* target);
    void Unroute(wl_surface* surface);
    void SetKeyTarget(KeyTarget* target) { keys_ = target; }
    // The pointer's image while it is on our surface that the enter with
    // `serial` was for.
    void SetCursor(std::uint32_t serial, bool crosshair);

    void Flush();
    void Roundtrip();

    struct Output;
    struct Listeners;

private:
    void Bind(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void ReadEvents();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    zwp_relative_pointer_manager_v1* relativeManager_ = nullptr;
    zwp_relative_pointer_v1* relativePointer_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    ext_idle_notifier_v1* idleNotifier_ = nullptr;
    ext_idle_notification_v1* idleNotification_ = nullptr;
    org_kde_kwin_idle* kdeIdle_ = nullptr;
    org_kde_kwin_idle_timeout* kdeIdleTimeout_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::map<wl_surface*, PointerTarget*> routes_;
    wl_surface* pointerFocus_ = nullptr;
    KeyTarget* keys_ = nullptr;
    // The keyboard's layout, once the compositor has sent it.
    std::optional<KeyboardMap> keymap_;
    wl_cursor_theme* cursorTheme_ = nullptr;
    wl_surface* cursorSurface_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> changed_;
    std::function<void()> lost_;
    IdleSource idleSource_ = IdleSource::None;
    bool idle_ = false;
};

}  // namespace hemu::wl
