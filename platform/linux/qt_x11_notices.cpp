#include "platform/linux/qt_x11_notices.h"

#include <xcb/xproto.h>

#include <QCoreApplication>

namespace hemu::qt {

ToolkitWindowNotices::ToolkitWindowNotices(NoticeFn notice) : notice_(std::move(notice)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ToolkitWindowNotices::~ToolkitWindowNotices() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool ToolkitWindowNotices::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* generic = static_cast<const xcb_generic_event_t*>(message);
    using Notice = X11Desktop::OwnWindowNotice;
    Notice n;
    // Only a window's own notices (StructureNotify on it), as the desktop
    // connection asked for them; a parent's copy of the same would repeat.
    switch (generic->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto* ev = static_cast<const xcb_configure_notify_event_t*>(message);
            if (ev->event != ev->window) return false;
            n.kind = Notice::Kind::Configured;
            n.window = ev->window;
            n.sent = (generic->response_type & 0x80) != 0;
            n.rect = {ev->x, ev->y, ev->x + ev->width, ev->y + ev->height};
            n.border = ev->border_width;
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* ev = static_cast<const xcb_map_notify_event_t*>(message);
            if (ev->event != ev->window) return false;
            n.kind = Notice::Kind::Mapped;
            n.window = ev->window;
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* ev = static_cast<const xcb_unmap_notify_event_t*>(message);
            if (ev->event != ev->window) return false;
            n.kind = Notice::Kind::Unmapped;
            n.window = ev->window;
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* ev = static_cast<const xcb_reparent_notify_event_t*>(message);
            if (ev->event != ev->window) return false;
            n.kind = Notice::Kind::Reparented;
            n.window = ev->window;
            n.parent = ev->parent;
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* ev = static_cast<const xcb_destroy_notify_event_t*>(message);
            if (ev->event != ev->window) return false;
            n.kind = Notice::Kind::Destroyed;
            n.window = ev->window;
            break;
        }
        default:
            return false;
    }
    if (notice_) notice_(n);
    return false;
}

}  // namespace hemu::qt
