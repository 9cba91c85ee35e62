#include "platform/linux/wayland/wl_session.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-cursor.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cstring>

#include "platform/linux/wayland/wl_protocols.h"

namespace hemu::wl {

struct WaylandSession::Output {
    wl_output* proxy = nullptr;
    std::uint32_t name = 0;
    std::int32_t x = 0, y = 0, modeWidth = 0, modeHeight = 0, scale = 1;
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
};

namespace {

// Sizes for a logical output: a turned output swaps its mode's sides.
LogicalRect LogicalBounds(const WaylandSession::Output& o) {
    const bool turned = o.transform == WL_OUTPUT_TRANSFORM_90 || o.transform == WL_OUTPUT_TRANSFORM_270 ||
                        o.transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 ||
                        o.transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
    const std::int32_t s = std::max(1, o.scale);
    const std::int32_t w = (turned ? o.modeHeight : o.modeWidth) / s;
    const std::int32_t h = (turned ? o.modeWidth : o.modeHeight) / s;
    return {o.x, o.y, w, h};
}

}  // namespace

// The C callbacks, with the session as their data.
struct WaylandSession::Listeners {
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        static_cast<WaylandSession*>(data)->Bind(registry, name, interface, version);
    }
    static void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
        auto* s = static_cast<WaylandSession*>(data);
        auto& outs = s->outputs_;
        for (auto it = outs.begin(); it != outs.end(); ++it) {
            if ((*it)->name != name) continue;
            wl_output_destroy((*it)->proxy);
            outs.erase(it);
            return;
        }
    }
    static constexpr wl_registry_listener kRegistry{.global = Global, .global_remove = GlobalRemove};

    static void Ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
    static constexpr xdg_wm_base_listener kWmBase{.ping = Ping};

    static Output* OutputOf(void* data, wl_output* proxy) {
        for (auto& o : static_cast<WaylandSession*>(data)->outputs_)
            if (o->proxy == proxy) return o.get();
        return nullptr;
    }
    static void Geometry(void* data, wl_output* proxy, std::int32_t x, std::int32_t y, std::int32_t,
                         std::int32_t, std::int32_t, const char*, const char*, std::int32_t transform) {
        if (Output* o = OutputOf(data, proxy)) {
            o->x = x;
            o->y = y;
            o->transform = transform;
        }
    }
    static void Mode(void* data, wl_output* proxy, std::uint32_t flags, std::int32_t w, std::int32_t h,
                     std::int32_t) {
        if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
        if (Output* o = OutputOf(data, proxy)) {
            o->modeWidth = w;
            o->modeHeight = h;
        }
    }
    static void OutputDone(void*, wl_output*) {}
    static void Scale(void* data, wl_output* proxy, std::int32_t factor) {
        if (Output* o = OutputOf(data, proxy)) o->scale = std::max(1, factor);
    }
    static void OutputText(void*, wl_output*, const char*) {}
    static constexpr wl_output_listener kOutput{.geometry = Geometry,
                                                .mode = Mode,
                                                .done = OutputDone,
                                                .scale = Scale,
                                                .name = OutputText,
                                                .description = OutputText};

    static void Capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
        auto* s = static_cast<WaylandSession*>(data);
        if ((caps & WL_SEAT_CAPABILITY_POINTER) && !s->pointer_) {
            s->pointer_ = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(s->pointer_, &kPointer, s);
            if (s->relativeManager_) {
                s->relativePointer_ =
                    zwp_relative_pointer_manager_v1_get_relative_pointer(s->relativeManager_, s->pointer_);
                zwp_relative_pointer_v1_add_listener(s->relativePointer_, &kRelative, s);
            }
        } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && s->pointer_) {
            if (s->relativePointer_) zwp_relative_pointer_v1_destroy(s->relativePointer_);
            s->relativePointer_ = nullptr;
            wl_pointer_release(s->pointer_);
            s->pointer_ = nullptr;
            s->pointerFocus_ = nullptr;
        }
        if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !s->keyboard_) {
            s->keyboard_ = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(s->keyboard_, &kKeyboard, s);
        } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && s->keyboard_) {
            wl_keyboard_release(s->keyboard_);
            s->keyboard_ = nullptr;
        }
    }
    static void SeatName(void*, wl_seat*, const char*) {}
    static constexpr wl_seat_listener kSeat{.capabilities = Capabilities, .name = SeatName};

    static PointerTarget* Focus(WaylandSession* s) {
        const auto it = s->routes_.find(s->pointerFocus_);
        return it == s->routes_.end() ? nullptr : it->second;
    }
    static void Enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                      wl_fixed_t y) {
        auto* s = static_cast<WaylandSession*>(data);
        s->pointerFocus_ = surface;
        if (PointerTarget* t = Focus(s))
            t->PointerEnter(serial, wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void Leave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
        auto* s = static_cast<WaylandSession*>(data);
        if (PointerTarget* t = Focus(s)) t->PointerLeave();
        if (s->pointerFocus_ == surface) s->pointerFocus_ = nullptr;
    }
    static void Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        if (PointerTarget* t = Focus(static_cast<WaylandSession*>(data)))
            t->PointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void Button(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time,
                       std::uint32_t button, std::uint32_t state) {
        if (PointerTarget* t = Focus(static_cast<WaylandSession*>(data)))
            t->PointerButton(serial, time, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    }
    static void Relative(void* data, zwp_relative_pointer_v1*, std::uint32_t, std::uint32_t, wl_fixed_t dx,
                         wl_fixed_t dy, wl_fixed_t, wl_fixed_t) {
        if (PointerTarget* t = Focus(static_cast<WaylandSession*>(data)))
            t->PointerMovedBy(wl_fixed_to_double(dx), wl_fixed_to_double(dy));
    }
    static constexpr zwp_relative_pointer_v1_listener kRelative{.relative_motion = Relative};
    static void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
    static void Frame(void*, wl_pointer*) {}
    static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
    static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
    static constexpr wl_pointer_listener kPointer{.enter = Enter,
                                                  .leave = Leave,
                                                  .motion = Motion,
                                                  .button = Button,
                                                  .axis = Axis,
                                                  .frame = Frame,
                                                  .axis_source = AxisSource,
                                                  .axis_stop = AxisStop,
                                                  .axis_discrete = AxisDiscrete,
                                                  .axis_value120 = nullptr};

    static void Keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
        auto* s = static_cast<WaylandSession*>(data);
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
            void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (text != MAP_FAILED) {
                if (auto map = KeyboardMap::FromText({static_cast<const char*>(text), size}))
                    s->keymap_ = std::move(map);
                munmap(text, size);
            }
        }
        close(fd);
    }
    static void KeyEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    static void KeyLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
    static void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                    std::uint32_t state) {
        auto* s = static_cast<WaylandSession*>(data);
        if (state != WL_KEYBOARD_KEY_STATE_PRESSED || !s->keys_) return;
        // A compositor that sent no usable keymap gets the rules' default.
        if (!s->keymap_) s->keymap_ = KeyboardMap::FromLayout("");
        if (s->keymap_) s->keys_->KeyPressed(s->keymap_->KeysymOf(key));
    }
    static void Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                          std::uint32_t locked, std::uint32_t group) {
        auto* s = static_cast<WaylandSession*>(data);
        if (s->keymap_) s->keymap_->SetModifiers(depressed, latched, locked, group);
    }
    static void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
    static constexpr wl_keyboard_listener kKeyboard{.keymap = Keymap,
                                                    .enter = KeyEnter,
                                                    .leave = KeyLeave,
                                                    .key = Key,
                                                    .modifiers = Modifiers,
                                                    .repeat_info = RepeatInfo};

    static void Idled(void* data, ext_idle_notification_v1*) {
        static_cast<WaylandSession*>(data)->idle_ = true;
    }
    static void Resumed(void* data, ext_idle_notification_v1*) {
        static_cast<WaylandSession*>(data)->idle_ = false;
    }
    static constexpr ext_idle_notification_v1_listener kIdle{.idled = Idled, .resumed = Resumed};
    static void KdeIdled(void* data, org_kde_kwin_idle_timeout*) {
        static_cast<WaylandSession*>(data)->idle_ = true;
    }
    static void KdeResumed(void* data, org_kde_kwin_idle_timeout*) {
        static_cast<WaylandSession*>(data)->idle_ = false;
    }
    static constexpr org_kde_kwin_idle_timeout_listener kKdeIdle{.idle = KdeIdled, .resumed = KdeResumed};
};

WaylandSession::WaylandSession() {
    display_ = wl_display_connect(nullptr);
    if (!display_) return;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &Listeners::kRegistry, this);
    // The globals, then what the seat and outputs tell of themselves.
    wl_display_roundtrip(display_);
    wl_display_roundtrip(display_);
}

WaylandSession::~WaylandSession() {
    if (!display_) return;
    notifier_.reset();
    if (idleNotification_) ext_idle_notification_v1_destroy(idleNotification_);
    if (kdeIdleTimeout_) org_kde_kwin_idle_timeout_release(kdeIdleTimeout_);
    if (cursorSurface_) wl_surface_destroy(cursorSurface_);
    if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
    // Closing the connection frees every object of it in the compositor.
    wl_display_disconnect(display_);
}

void WaylandSession::Bind(wl_registry* registry, std::uint32_t name, const char* interface,
                          std::uint32_t version) {
    const auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
    const auto upTo = [version](std::uint32_t v) { return std::min(version, v); };
    if (is(wl_compositor_interface)) {
        compositor_ =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, upTo(4)));
    } else if (is(wl_shm_interface)) {
        shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (is(wl_seat_interface) && !seat_) {
        seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, upTo(5)));
        wl_seat_add_listener(seat_, &Listeners::kSeat, this);
    } else if (is(wl_output_interface)) {
        auto out = std::make_unique<Output>();
        out->name = name;
        out->proxy = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, upTo(2)));
        wl_output_add_listener(out->proxy, &Listeners::kOutput, this);
        outputs_.push_back(std::move(out));
    } else if (is(zwlr_layer_shell_v1_interface)) {
        layerShell_ = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, upTo(3)));
    } else if (is(xdg_wm_base_interface)) {
        wmBase_ = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(wmBase_, &Listeners::kWmBase, this);
    } else if (is(ext_idle_notifier_v1_interface)) {
        idleNotifier_ = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (is(zwp_relative_pointer_manager_v1_interface)) {
        relativeManager_ = static_cast<zwp_relative_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_relative_pointer_manager_v1_interface, 1));
    } else if (is(org_kde_kwin_idle_interface)) {
        kdeIdle_ = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
}

void WaylandSession::WatchIdle(std::int32_t seconds) {
    if (!seat_ || seconds <= 0) return;
    const auto ms = static_cast<std::uint32_t>(seconds) * 1000u;
    if (idleNotifier_) {
        idleNotification_ = ext_idle_notifier_v1_get_idle_notification(idleNotifier_, ms, seat_);
        ext_idle_notification_v1_add_listener(idleNotification_, &Listeners::kIdle, this);
        idleSource_ = IdleSource::ExtIdleNotify;
    } else if (kdeIdle_) {
        kdeIdleTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, ms);
        org_kde_kwin_idle_timeout_add_listener(kdeIdleTimeout_, &Listeners::kKdeIdle, this);
        idleSource_ = IdleSource::KdeIdle;
    }
    Flush();
}

std::vector<OutputArea> WaylandSession::Outputs() const {
    std::vector<OutputArea> areas;
    for (const auto& o : outputs_)
        if (o->modeWidth > 0 && o->modeHeight > 0) areas.push_back({LogicalBounds(*o), o->scale});
    return areas;
}

wl_output* WaylandSession::OutputAt(std::size_t index) const {
    std::size_t seen = 0;
    for (const auto& o : outputs_) {
        if (o->modeWidth <= 0 || o->modeHeight <= 0) continue;
        if (seen++ == index) return o->proxy;
    }
    return nullptr;
}

void WaylandSession::Route(wl_surface* surface, PointerTarget* target) { routes_[surface] = target; }

void WaylandSession::Unroute(wl_surface* surface) {
    routes_.erase(surface);
    if (pointerFocus_ == surface) pointerFocus_ = nullptr;
}

void WaylandSession::SetCursor(std::uint32_t serial, bool crosshair) {
    if (!pointer_ || !compositor_ || !shm_) return;
    if (!cursorTheme_) cursorTheme_ = wl_cursor_theme_load(nullptr, 24, shm_);
    if (!cursorTheme_) return;
    wl_cursor* cursor = wl_cursor_theme_get_cursor(cursorTheme_, crosshair ? "crosshair" : "left_ptr");
    if (!cursor && crosshair) cursor = wl_cursor_theme_get_cursor(cursorTheme_, "cross");
    if (!cursor || cursor->image_count == 0) return;
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(compositor_);
    wl_pointer_set_cursor(pointer_, serial, cursorSurface_, static_cast<std::int32_t>(image->hotspot_x),
                          static_cast<std::int32_t>(image->hotspot_y));
    wl_surface_attach(cursorSurface_, buffer, 0, 0);
    wl_surface_damage(cursorSurface_, 0, 0, static_cast<std::int32_t>(image->width),
                      static_cast<std::int32_t>(image->height));
    wl_surface_commit(cursorSurface_);
}

void WaylandSession::Flush() {
    if (display_) wl_display_flush(display_);
}

void WaylandSession::Roundtrip() {
    if (display_) wl_display_roundtrip(display_);
}

void WaylandSession::AttachToEventLoop(std::function<void()> changed, std::function<void()> lost) {
    if (!display_) return;
    changed_ = std::move(changed);
    lost_ = std::move(lost);
    notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { ReadEvents(); });
    // Requests are sent when the loop has nothing left to do, in one write,
    // rather than on a timer or after each of them.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
        QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, notifier_.get(), [this] { Flush(); });
}

void WaylandSession::ReadEvents() {
    // Events another call queued are dispatched before reading more.
    while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    if (wl_display_read_events(display_) < 0) {
        // The compositor has gone: the session is over for the strip too.
        notifier_->setEnabled(false);
        if (lost_) lost_();
        QCoreApplication::exit(1);
        return;
    }
    wl_display_dispatch_pending(display_);
    if (changed_) changed_();
}

}  // namespace hemu::wl
