#include "platform/linux/wayland/wl_menu.h"

#include <linux/input-event-codes.h>

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/linux/qt_convert.h"
#include "platform/linux/wayland/menu_keys.h"
#include "platform/linux/wayland/wl_buffers.h"
#include "platform/linux/wayland/wl_protocols.h"
#include "platform/linux/wayland/wl_session.h"
#include "platform/linux/wayland/wl_strip.h"

namespace hemu::wl {
namespace {

constexpr int kCheckColumn = 22;
constexpr int kRightPadding = 18;
constexpr int kSeparatorHeight = 7;
// As long as the pointer rests on an entry before its tooltip shows, as
// Qt's own menus wait.
constexpr int kToolTipDelayMs = 700;

// Shows a painted buffer as the whole of a popup's surface; the buffer is
// the compositor's until it releases it.
void Present(WaylandSession& session, wl_surface* surface, ShmBuffer& buffer, int scale, int width, int height) {
    wl_surface_set_buffer_scale(surface, scale);
    wl_surface_attach(surface, buffer.Buffer(), 0, 0);
    wl_surface_damage(surface, 0, 0, width, height);
    wl_surface_commit(surface);
    buffer.busy = true;
    session.Flush();
}

// An entry's tooltip: a small popup of the menu's, below the entry and
// right of the pointer, that hears no pointer (its input region is empty)
// so the entries under it stay the menu's. Gone with this object.
class MenuToolTip {
public:
    MenuToolTip(WaylandSession& session, xdg_surface* menu, std::int32_t scale, const QString& text,
                const QRect& anchor)
        : session_(session), scale_(scale), text_(text) {
        font_ = QApplication::font("QTipLabel");
        palette_ = QApplication::palette("QTipLabel");
        const QSize textSize = QFontMetrics(font_).size(0, text_);
        width_ = textSize.width() + 8;
        height_ = textSize.height() + 4;
        surface_ = wl_compositor_create_surface(session_.Compositor());
        wl_region* nothing = wl_compositor_create_region(session_.Compositor());
        wl_surface_set_input_region(surface_, nothing);
        wl_region_destroy(nothing);
        xdgSurface_ = xdg_wm_base_get_xdg_surface(session_.WmBase(), surface_);
        xdg_surface_add_listener(xdgSurface_, &kXdgSurface, this);
        xdg_positioner* positioner = xdg_wm_base_create_positioner(session_.WmBase());
        xdg_positioner_set_size(positioner, width_, height_);
        xdg_positioner_set_anchor_rect(positioner, anchor.x(), anchor.y(), anchor.width(), anchor.height());
        xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_BOTTOM_LEFT);
        xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
        xdg_positioner_set_offset(positioner, 0, 2);
        xdg_positioner_set_constraint_adjustment(
            positioner,
            XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
        popup_ = xdg_surface_get_popup(xdgSurface_, menu, positioner);
        xdg_positioner_destroy(positioner);
        xdg_popup_add_listener(popup_, &kPopup, this);
        wl_surface_commit(surface_);
        session_.Flush();
    }

    ~MenuToolTip() {
        xdg_popup_destroy(popup_);
        xdg_surface_destroy(xdgSurface_);
        wl_surface_destroy(surface_);
        session_.Flush();
    }
    MenuToolTip(const MenuToolTip&) = delete;
    MenuToolTip& operator=(const MenuToolTip&) = delete;

private:
    void Paint() {
        ShmBuffer* buffer = buffers_.Free(session_.Shm(), width_ * scale_, height_ * scale_);
        if (!buffer) return;
        QImage& image = buffer->Image();
        image.setDevicePixelRatio(scale_);
        QPainter p(&image);
        p.fillRect(QRect(0, 0, width_, height_), palette_.color(QPalette::ToolTipBase));
        p.setPen(palette_.color(QPalette::ToolTipText));
        p.drawRect(QRect(0, 0, width_ - 1, height_ - 1));
        p.setFont(font_);
        p.drawText(QRect(0, 0, width_, height_), Qt::AlignCenter, text_);
        p.end();
        Present(session_, surface_, *buffer, scale_, width_, height_);
    }

    static void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
        xdg_surface_ack_configure(surface, serial);
        static_cast<MenuToolTip*>(data)->Paint();
    }
    static constexpr xdg_surface_listener kXdgSurface{.configure = SurfaceConfigure};
    static void PopupConfigure(void*, xdg_popup*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
    // Dismissed by the compositor: it stays unmapped until the menu drops it.
    static void PopupDone(void*, xdg_popup*) {}
    static void Repositioned(void*, xdg_popup*, std::uint32_t) {}
    static constexpr xdg_popup_listener kPopup{
        .configure = PopupConfigure, .popup_done = PopupDone, .repositioned = Repositioned};

    WaylandSession& session_;
    std::int32_t scale_;
    QString text_;
    QFont font_;
    QPalette palette_;
    int width_ = 0, height_ = 0;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_popup* popup_ = nullptr;
    BufferPair buffers_;
};

class LayerMenu : public PointerTarget, public KeyTarget {
public:
    LayerMenu(WaylandSession& session, WaylandStrip& strip, const platform::MenuDesc& menu)
        : session_(session), strip_(strip), entries_(menu.entries) {
        font_ = QApplication::font("QMenu");
        palette_ = QApplication::palette("QMenu");
        Layout();
        tipTimer_.setSingleShot(true);
        tipTimer_.setInterval(kToolTipDelayMs);
        QObject::connect(&tipTimer_, &QTimer::timeout, [this] { ShowToolTip(); });
    }

    ~LayerMenu() override {
        // A popup goes before the popup it hangs from.
        tip_.reset();
        session_.SetKeyTarget(nullptr);
        if (popup_) xdg_popup_destroy(popup_);
        if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
        if (surface_) {
            session_.Unroute(surface_);
            wl_surface_destroy(surface_);
        }
        strip_.SetMenuOpen(false);
        session_.Flush();
    }

    std::optional<std::size_t> Run() {
        if (!strip_.LayerSurface() || !session_.WmBase() || !session_.Seat()) return std::nullopt;
        strip_.SetMenuOpen(true, [this] { Close(std::nullopt); });
        session_.SetKeyTarget(this);
        scale_ = std::max(1, strip_.OutputScale());
        surface_ = wl_compositor_create_surface(session_.Compositor());
        session_.Route(surface_, this);
        xdgSurface_ = xdg_wm_base_get_xdg_surface(session_.WmBase(), surface_);
        xdg_surface_add_listener(xdgSurface_, &kXdgSurface, this);
        xdg_positioner* positioner = xdg_wm_base_create_positioner(session_.WmBase());
        xdg_positioner_set_size(positioner, width_, height_);
        // Just below and right of the press, so that the press's own release
        // does not land on an entry; flipped or slid to stay on the output.
        const StripPoint at = strip_.PressAt();
        xdg_positioner_set_anchor_rect(positioner, at.x, at.y, 1, 1);
        xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_BOTTOM_RIGHT);
        xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
        xdg_positioner_set_constraint_adjustment(
            positioner,
            XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y |
                XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
        popup_ = xdg_surface_get_popup(xdgSurface_, nullptr, positioner);
        xdg_positioner_destroy(positioner);
        xdg_popup_add_listener(popup_, &kPopup, this);
        zwlr_layer_surface_v1_get_popup(strip_.LayerSurface(), popup_);
        xdg_popup_grab(popup_, session_.Seat(), strip_.PressSerial());
        wl_surface_commit(surface_);
        session_.Flush();
        if (!closed_) loop_.exec();
        return chosen_;
    }

    void PointerEnter(std::uint32_t serial, double x, double y) override {
        session_.SetCursor(serial, false);
        PointerMotion(x, y);
    }
    void PointerLeave() override {
        Mark(std::nullopt);
        Hover(std::nullopt, 0);
    }
    void PointerMotion(double x, double y) override {
        Mark(RowAt(y));
        Hover(EntryAt(y), x);
    }
    void PointerButton(std::uint32_t, std::uint32_t, std::uint32_t button, bool pressed) override {
        if (pressed || (button != BTN_LEFT && button != BTN_RIGHT)) return;
        if (marked_) Close(marked_);
    }
    void KeyPressed(std::uint32_t keysym) override {
        const MenuAnswer answer = AnswerKey(entries_, marked_, keysym);
        Mark(answer.marked);
        if (answer.closed) Close(answer.chosen);
    }

private:
    void Layout() {
        const QFontMetrics fm(font_);
        rowHeight_ = std::max(fm.height() + 6, 20);
        int textWidth = 0;
        int y = 2;
        for (const auto& e : entries_) {
            const int h = e.kind == platform::MenuKind::Separator ? kSeparatorHeight : rowHeight_;
            rows_.push_back({y, h});
            y += h;
            if (e.kind != platform::MenuKind::Separator)
                textWidth = std::max(textWidth, fm.size(Qt::TextShowMnemonic, qt::Q(e.caption)).width());
        }
        width_ = kCheckColumn + textWidth + kRightPadding;
        height_ = y + 2;
    }

    // The entry under `y`, greyed ones too; none on a separator.
    std::optional<std::size_t> EntryAt(double y) const {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (y >= rows_[i].top && y < rows_[i].top + rows_[i].height &&
                entries_[i].kind != platform::MenuKind::Separator)
                return i;
        return std::nullopt;
    }
    // The entry under `y` that can be marked.
    std::optional<std::size_t> RowAt(double y) const {
        const std::optional<std::size_t> entry = EntryAt(y);
        return entry && Choosable(entries_[*entry]) ? entry : std::nullopt;
    }

    // The pointer rests on `entry` (none: off every entry): its tooltip, if
    // it has one, shows after a while there and goes when the pointer does.
    void Hover(std::optional<std::size_t> entry, double x) {
        if (entry == hovered_) return;
        hovered_ = entry;
        hoverX_ = static_cast<int>(x);
        tip_.reset();
        tipTimer_.stop();
        if (entry && !entries_[*entry].toolTip.empty() && !closed_) tipTimer_.start();
    }
    void ShowToolTip() {
        if (!hovered_ || closed_ || !configured_) return;
        const Row& row = rows_[*hovered_];
        tip_ = std::make_unique<MenuToolTip>(session_, xdgSurface_, scale_, qt::Q(entries_[*hovered_].toolTip),
                                             QRect(hoverX_, row.top, 1, row.height));
    }

    void Mark(std::optional<std::size_t> row) {
        if (row == marked_) return;
        marked_ = row;
        Paint();
    }

    void Close(std::optional<std::size_t> chosen) {
        if (closed_) return;
        closed_ = true;
        tipTimer_.stop();
        chosen_ = chosen;
        loop_.quit();
    }

    void Paint() {
        if (!configured_ || closed_) return;
        ShmBuffer* buffer = buffers_.Free(session_.Shm(), width_ * scale_, height_ * scale_);
        if (!buffer) return;
        QImage& image = buffer->Image();
        image.setDevicePixelRatio(scale_);
        QPainter p(&image);
        p.fillRect(QRect(0, 0, width_, height_), palette_.color(QPalette::Window));
        p.setPen(palette_.color(QPalette::Mid));
        p.drawRect(QRect(0, 0, width_ - 1, height_ - 1));
        p.setFont(font_);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const auto& e = entries_[i];
            const QRect row(1, rows_[i].top, width_ - 2, rows_[i].height);
            if (e.kind == platform::MenuKind::Separator) {
                p.setPen(palette_.color(QPalette::Mid));
                p.drawLine(row.left() + 2, row.center().y(), row.right() - 2, row.center().y());
                continue;
            }
            const bool marked = marked_ == i;
            if (marked) p.fillRect(row, palette_.color(QPalette::Highlight));
            const QColor ink = !e.enabled ? palette_.color(QPalette::Disabled, QPalette::WindowText)
                               : marked   ? palette_.color(QPalette::HighlightedText)
                                          : palette_.color(QPalette::WindowText);
            p.setPen(ink);
            if (e.checked) {
                const int cy = row.center().y();
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(QPen(ink, 1.6));
                p.drawPolyline(QPolygonF({QPointF(7, cy), QPointF(10, cy + 3), QPointF(16, cy - 4)}));
                p.setRenderHint(QPainter::Antialiasing, false);
                p.setPen(ink);
            }
            p.drawText(row.adjusted(kCheckColumn - 1, 0, 0, 0), Qt::AlignVCenter | Qt::TextShowMnemonic,
                       qt::Q(e.caption));
        }
        p.end();
        Present(session_, surface_, *buffer, scale_, width_, height_);
    }

    static void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
        auto* menu = static_cast<LayerMenu*>(data);
        xdg_surface_ack_configure(surface, serial);
        menu->configured_ = true;
        menu->Paint();
    }
    static constexpr xdg_surface_listener kXdgSurface{.configure = SurfaceConfigure};
    static void PopupConfigure(void*, xdg_popup*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
    // Dismissed: a press elsewhere, or the grab refused.
    static void PopupDone(void* data, xdg_popup*) { static_cast<LayerMenu*>(data)->Close(std::nullopt); }
    static void Repositioned(void*, xdg_popup*, std::uint32_t) {}
    static constexpr xdg_popup_listener kPopup{
        .configure = PopupConfigure, .popup_done = PopupDone, .repositioned = Repositioned};

    struct Row {
        int top = 0, height = 0;
    };

    WaylandSession& session_;
    WaylandStrip& strip_;
    std::vector<platform::MenuEntry> entries_;
    QFont font_;
    QPalette palette_;
    std::vector<Row> rows_;
    int rowHeight_ = 20, width_ = 0, height_ = 0;
    std::int32_t scale_ = 1;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_popup* popup_ = nullptr;
    BufferPair buffers_;
    bool configured_ = false;
    bool closed_ = false;
    std::optional<std::size_t> marked_;
    std::optional<std::size_t> chosen_;
    std::optional<std::size_t> hovered_;
    int hoverX_ = 0;
    QTimer tipTimer_;
    std::unique_ptr<MenuToolTip> tip_;
    QEventLoop loop_;
};

}  // namespace

std::string RunStripMenu(WaylandSession& session, WaylandStrip& strip, const platform::MenuDesc& menu) {
    LayerMenu popup(session, strip, menu);
    const std::optional<std::size_t> chosen = popup.Run();
    return chosen && *chosen < menu.entries.size() ? menu.entries[*chosen].name : std::string();
}

}  // namespace hemu::wl
