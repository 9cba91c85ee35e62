#include "platform/linux/wayland/wl_strip.h"

#include <linux/input-event-codes.h>

#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>
#include <cmath>
#include <cstdlib>

#include "platform/linux/qt_fonts.h"
#include "platform/linux/qt_toolkit.h"
#include "platform/linux/wayland/wl_protocols.h"

namespace hemu::wl {

struct WaylandStrip::Listeners {
    static void Configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t,
                          std::uint32_t) {
        auto* strip = static_cast<WaylandStrip*>(data);
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        strip->configured_ = true;
        strip->Paint(true);
    }
    static void Closed(void* data, zwlr_layer_surface_v1*) {
        // Its output went away: it is made again on another when next
        // placed or shown.
        static_cast<WaylandStrip*>(data)->Unrealise();
    }
    static constexpr zwlr_layer_surface_v1_listener kLayer{.configure = Configure, .closed = Closed};
};

WaylandStrip::WaylandStrip(WaylandSession& session, qt::QtToolkit& toolkit, platform::WindowDesc& desc,
                           platform::WindowEvents& events)
    : session_(session),
      toolkit_(toolkit),
      desc_(desc),
      events_(events),
      width_(PixelWidth(desc, toolkit.Scale())),
      height_(PixelHeight(desc, toolkit.Scale())),
      tracker_(width_, height_, kRingPx) {
    font_ = qt::PickFont(desc_, Scale());
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, &watchdog_, [this] { OnWatchdog(); });
}

WaylandStrip::~WaylandStrip() {
    Destroy();
    if (onGone) onGone();
}

PixelScale WaylandStrip::Scale() const { return toolkit_.Scale(); }

LogicalRect WaylandStrip::Place() const {
    const PixelScale s = Scale();
    return {static_cast<std::int32_t>(std::lround(desc_.leftTw / s.twipsPerPixelX)),
            static_cast<std::int32_t>(std::lround(desc_.topTw / s.twipsPerPixelY)), width_, height_};
}

void WaylandStrip::Realise() {
    if (destroyed_ || layer_) return;
    const std::vector<OutputArea> outputs = session_.Outputs();
    place_ = PlaceOnOutputs(outputs, Place(), kRingPx);
    // Off every output: parked, which on Wayland is not being there at all.
    if (!place_) return;
    scale_ = outputs[place_->output].scale;
    surface_ = wl_compositor_create_surface(session_.Compositor());
    session_.Route(surface_, this);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(session_.LayerShell(), surface_,
                                                   session_.OutputAt(place_->output),
                                                   ZWLR_LAYER_SHELL_V1_LAYER_TOP, "hemu");
    zwlr_layer_surface_v1_add_listener(layer_, &Listeners::kLayer, this);
    const LogicalRect whole = SurfaceRect(width_, height_, kRingPx);
    zwlr_layer_surface_v1_set_size(layer_, static_cast<std::uint32_t>(whole.width),
                                   static_cast<std::uint32_t>(whole.height));
    zwlr_layer_surface_v1_set_anchor(layer_,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // 0: kept clear of panels, so the margins count from the work area.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, 0);
    zwlr_layer_surface_v1_set_margin(layer_, place_->marginTop, 0, 0, place_->marginLeft);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, menuOpen_ ? 1 : 0);
    configured_ = false;
    painted_.reset();
    SetInputRegion(shown_);
    wl_surface_commit(surface_);
}

void WaylandStrip::Unrealise() {
    if (layer_) zwlr_layer_surface_v1_destroy(layer_);
    if (surface_) {
        session_.Unroute(surface_);
        wl_surface_destroy(surface_);
    }
    layer_ = nullptr;
    surface_ = nullptr;
    configured_ = false;
    painted_.reset();
    buffers_.Reset();
    drag_.reset();
}

void WaylandStrip::SetInputRegion(bool whole) {
    wholeInput_ = whole;
    if (!surface_) return;
    wl_region* region = wl_compositor_create_region(session_.Compositor());
    if (whole) {
        const LogicalRect r = SurfaceRect(width_, height_, kRingPx);
        wl_region_add(region, r.x, r.y, r.width, r.height);
    } else {
        for (const LogicalRect& r : RingRegion(width_, height_, kRingPx))
            wl_region_add(region, r.x, r.y, r.width, r.height);
    }
    wl_surface_set_input_region(surface_, region);
    wl_region_destroy(region);
    if (configured_) wl_surface_commit(surface_);
}

void WaylandStrip::Paint(bool force) {
    if (!configured_ || !surface_) return;
    const bool hidden = !shown_;
    qt::StripPicture picture = qt::PictureOf(desc_, Scale(), QSize(width_, height_));
    if (!force && painted_ && paintedHidden_ == hidden && (hidden || *painted_ == picture)) return;
    const LogicalRect whole = SurfaceRect(width_, height_, kRingPx);
    ShmBuffer* buffer = buffers_.Free(session_.Shm(), whole.width * scale_, whole.height * scale_);
    // Both buffers still on the screen: the next change paints.
    if (!buffer) return;
    QImage& image = buffer->Image();
    image.setDevicePixelRatio(scale_);
    image.fill(Qt::transparent);
    if (!hidden) {
        QPainter p(&image);
        p.translate(kRingPx, kRingPx);
        qt::PaintDescription(p, desc_, Scale(), font_, QSize(width_, height_));
    }
    wl_surface_set_buffer_scale(surface_, scale_);
    wl_surface_attach(surface_, buffer->Buffer(), 0, 0);
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= 4)
        wl_surface_damage_buffer(surface_, 0, 0, whole.width * scale_, whole.height * scale_);
    else
        wl_surface_damage(surface_, 0, 0, whole.width, whole.height);
    wl_surface_commit(surface_);
    buffer->busy = true;
    painted_ = std::move(picture);
    paintedHidden_ = hidden;
}

void WaylandStrip::Refresh() {
    const PixelScale s = Scale();
    width_ = PixelWidth(desc_, s);
    height_ = PixelHeight(desc_, s);
    Paint(false);
}

void WaylandStrip::Show() {
    if (destroyed_) return;
    shown_ = true;
    tracker_.SetHidden(false);
    watchdog_.stop();
    if (!layer_) {
        Realise();
        return;
    }
    SetInputRegion(true);
    Paint(false);
}

void WaylandStrip::Hide() {
    shown_ = false;
    drag_.reset();
    if (!layer_) return;
    tracker_.SetHidden(true);
    SetInputRegion(false);
    Paint(false);
    Rearm();
}

void WaylandStrip::Move(double leftTw, double topTw) {
    desc_.leftTw = leftTw;
    desc_.topTw = topTw;
    drag_.reset();
    if (destroyed_) return;
    const std::vector<OutputArea> outputs = session_.Outputs();
    const std::optional<LayerPlace> next = PlaceOnOutputs(outputs, Place(), kRingPx);
    if (!next || !layer_ || next->output != place_->output || outputs[next->output].scale != scale_) {
        // Parked, or on another output: a layer surface keeps the output it
        // was made for.
        Unrealise();
        if (shown_ || tracker_.Stage() != Watch::Off) Realise();
        return;
    }
    if (*next == *place_) return;
    place_ = next;
    zwlr_layer_surface_v1_set_margin(layer_, next->marginTop, 0, 0, next->marginLeft);
    if (configured_) wl_surface_commit(surface_);
}

void WaylandStrip::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    watchdog_.stop();
    Unrealise();
    session_.Flush();
}

void WaylandStrip::BeginDrag() {
    if (const auto p = tracker_.Position()) drag_ = p;
    dragFrom_ = Place();
    dragX_ = dragY_ = 0;
}

void WaylandStrip::DragTo(std::int32_t left, std::int32_t top) {
    const LogicalRect from = Place();
    if (left == from.x && top == from.y) return;
    const PixelScale s = Scale();
    const StripPoint held = *drag_;
    events_.OnMoved(left * s.twipsPerPixelX, top * s.twipsPerPixelY);
    // Placed as the core now has it.
    Move(desc_.leftTw, desc_.topTw);
    drag_ = held;
}

void WaylandStrip::PointerMovedBy(double dx, double dy) {
    if (!drag_) return;
    dragX_ += dx;
    dragY_ += dy;
    DragTo(dragFrom_.x + static_cast<std::int32_t>(std::lround(dragX_)),
           dragFrom_.y + static_cast<std::int32_t>(std::lround(dragY_)));
}

void WaylandStrip::SetMenuOpen(bool open, std::function<void()> closeMenu) {
    menuOpen_ = open;
    closeMenu_ = std::move(closeMenu);
    if (!layer_) return;
    // The menu's keys come to the surface that has the keyboard; the strip
    // takes it only while its menu is open.
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, open ? 1 : 0);
    wl_surface_commit(surface_);
    session_.Flush();
}

void WaylandStrip::Rearm() {
    switch (tracker_.Stage()) {
        case Watch::Off:
            watchdog_.stop();
            break;
        case Watch::Ring:
            if (wholeInput_ && !shown_) SetInputRegion(false);
            watchdog_.start(kRingQuietMs);
            break;
        case Watch::Probe:
            break;
    }
}

void WaylandStrip::OnWatchdog() {
    if (tracker_.Expire() == Watch::Probe) {
        // Still transparent, but the whole of it hears the pointer again.
        SetInputRegion(true);
        session_.Flush();
        watchdog_.start(kProbeQuietMs);
        return;
    }
    // Nothing heard: the pointer is elsewhere, and the tick brings the
    // strip back, unless it is out of the way for another reason (a
    // full-screen window); the ring alone takes input again meanwhile.
    if (!shown_) SetInputRegion(false);
    toolkit_.WakeTimers();
}

void WaylandStrip::PointerEnter(std::uint32_t serial, double x, double y) {
    enterSerial_ = serial;
    crosshair_ = false;
    session_.SetCursor(serial, false);
    PointerMotion(x, y);
}

void WaylandStrip::PointerMotion(double x, double y) {
    if (drag_) {
        // The distances, where told, are the surer guide: a position on a
        // surface that has just been moved may be from before its move.
        if (session_.TellsRelativeMotion()) return;
        const StripPoint at{static_cast<std::int32_t>(std::floor(x)) - kRingPx,
                            static_cast<std::int32_t>(std::floor(y)) - kRingPx};
        const LogicalRect from = Place();
        DragTo(from.x + at.x - drag_->x, from.y + at.y - drag_->y);
        return;
    }
    tracker_.Motion(x, y);
    if (shown_) {
        const auto p = tracker_.Position();
        const platform::Element* image = p ? HitTestImage(desc_, Scale(), p->x, p->y) : nullptr;
        const bool want = image && image->pointer == platform::Pointer::Crosshair;
        if (want != crosshair_) {
            crosshair_ = want;
            session_.SetCursor(enterSerial_, want);
        }
    }
    Rearm();
    toolkit_.WakeTimers();
}

void WaylandStrip::PointerLeave() {
    tracker_.Leave();
    Rearm();
    toolkit_.WakeTimers();
}

void WaylandStrip::PointerButton(std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                                 bool pressed) {
    if (menuOpen_) {
        if (pressed && closeMenu_) closeMenu_();
        return;
    }
    if (!pressed) {
        if (button == BTN_LEFT && drag_) {
            drag_.reset();
            events_.OnDragEnded();
        }
        return;
    }
    // A press on the strip while it is out of the way was meant for what
    // is under it.
    if (!shown_) return;
    const auto p = tracker_.Position();
    if (!p) return;
    pressSerial_ = serial;
    pressAt_ = {p->x + kRingPx, p->y + kRingPx};
    const platform::Element* image = HitTestImage(desc_, Scale(), p->x, p->y);
    if (!image) return;
    std::optional<platform::MouseButton> which;
    if (button == BTN_LEFT) which = platform::MouseButton::Left;
    if (button == BTN_RIGHT) which = platform::MouseButton::Right;
    if (button == BTN_MIDDLE) which = platform::MouseButton::Middle;
    if (!which) return;
    const std::string name = image->name;
    bool second = false;
    if (button == BTN_LEFT) {
        const QStyleHints* hints = QGuiApplication::styleHints();
        second =
            lastLeftPress_ &&
            time - lastLeftPress_->first <= static_cast<std::uint32_t>(hints->mouseDoubleClickInterval()) &&
            std::abs(p->x - lastLeftPress_->second.x) + std::abs(p->y - lastLeftPress_->second.y) <=
                hints->mouseDoubleClickDistance();
        if (second)
            lastLeftPress_.reset();
        else
            lastLeftPress_.emplace(time, *p);
    }
    // The core's answer may open the menu, with a loop of its own that reads
    // this connection: it runs once this event's dispatch is over.
    QMetaObject::invokeMethod(
        &watchdog_,
        [this, name, second, which, alive = std::weak_ptr<bool>(alive_)] {
            if (destroyed_) return;
            if (second) {
                events_.OnDblClick(name);
                return;
            }
            answeringPress_ = true;
            events_.OnMouseDown(name, *which);
            // The answer may have ended the program and deleted the strip.
            if (!alive.expired()) answeringPress_ = false;
        },
        Qt::QueuedConnection);
}

}  // namespace hemu::wl
