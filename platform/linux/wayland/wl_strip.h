#pragma once
// The strip on the Wayland desktop: a layer surface on the compositor's top
// layer, anchored at the output's top-left and placed by its margins, never
// taking the keyboard. It paints the shared draw list into shared-memory
// buffers at the output's scale, repainted only when the picture changes.
//
// Hidden by the placement tick (the pointer is on it), it stays mapped but
// transparent, with only a ring round it taking input; parked (placed off
// every output), it is unmapped.
#include <QFont>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/qt_paint.h"
#include "platform/linux/wayland/hover_tracker.h"
#include "platform/linux/wayland/layer_place.h"
#include "platform/linux/wayland/wl_buffers.h"
#include "platform/linux/wayland/wl_session.h"
#include "platform/toolkit.h"

struct zwlr_layer_surface_v1;

namespace hemu::qt {
class QtToolkit;
}

namespace hemu::wl {

// The ring round the strip, in logical pixels.
inline constexpr std::int32_t kRingPx = 4;

class WaylandStrip : public platform::Window, public PointerTarget {
public:
    WaylandStrip(WaylandSession& session, qt::QtToolkit& toolkit, platform::WindowDesc& desc,
                 platform::WindowEvents& events);
    ~WaylandStrip() override;

    void Refresh() override;
    void Show() override;
    void Hide() override;
    bool IsVisible() const override { return shown_; }
    void Move(double leftTw, double topTw) override;
    void MakeTopmost() override {}
    void Destroy() override;
    void BeginDrag() override;

    void PointerEnter(std::uint32_t serial, double x, double y) override;
    void PointerLeave() override;
    void PointerMotion(double x, double y) override;
    void PointerButton(std::uint32_t serial, std::uint32_t time, std::uint32_t button, bool pressed) override;
    void PointerMovedBy(double dx, double dy) override;

    // The pointer relative to the strip's stored top-left, in the core's
    // pixels; none when it is not on or next to the strip.
    std::optional<StripPoint> Pointer() const { return tracker_.Position(); }
    // The stored place in the core's pixels.
    LogicalRect Place() const;

    // For the popup menu: the layer surface it hangs from, the serial of the
    // press that opened it and where that press was on the surface.
    zwlr_layer_surface_v1* LayerSurface() const { return layer_; }
    std::int32_t OutputScale() const { return scale_; }
    std::uint32_t PressSerial() const { return pressSerial_; }
    StripPoint PressAt() const { return pressAt_; }
    // While a menu of the strip's is open the strip takes the keyboard, for
    // the menu's keys; a press on the strip then only closes the menu.
    void SetMenuOpen(bool open, std::function<void()> closeMenu = {});

    // Whether the core is answering a press on the strip right now: a menu
    // it opens then hangs from the strip; one from the tray icon is Qt's.
    bool AnsweringPress() const { return answeringPress_; }
    // Told when the strip is gone.
    std::function<void()> onGone;

    struct Listeners;

private:
    void Realise();
    void Unrealise();
    void Paint(bool force);
    void SetInputRegion(bool whole);
    void Rearm();
    void OnWatchdog();
    PixelScale Scale() const;

    WaylandSession& session_;
    qt::QtToolkit& toolkit_;
    platform::WindowDesc& desc_;
    platform::WindowEvents& events_;
    QFont font_;
    std::int32_t width_ = 0, height_ = 0;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    std::optional<LayerPlace> place_;
    std::int32_t scale_ = 1;
    bool configured_ = false;
    bool shown_ = false;
    bool destroyed_ = false;
    bool menuOpen_ = false;
    bool answeringPress_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::function<void()> closeMenu_;
    BufferPair buffers_;
    // What the surface shows: the picture last painted, or nothing
    // (transparent) while hidden.
    std::optional<qt::StripPicture> painted_;
    bool paintedHidden_ = false;
    bool paintWaiting_ = false;
    HoverTracker tracker_;
    QTimer watchdog_;
    bool wholeInput_ = true;
    // A drag by the grip: the press's place on the surface, and with the
    // pointer's motion told by distance, the place it started from and how
    // far the pointer has gone since.
    std::optional<StripPoint> drag_;
    LogicalRect dragFrom_;
    double dragX_ = 0, dragY_ = 0;
    void DragTo(std::int32_t left, std::int32_t top);
    std::uint32_t pressSerial_ = 0;
    StripPoint pressAt_;
    std::uint32_t enterSerial_ = 0;
    bool crosshair_ = false;
    // The last left press, for a double-click: its time and place.
    std::optional<std::pair<std::uint32_t, StripPoint>> lastLeftPress_;
};

}  // namespace hemu::wl
