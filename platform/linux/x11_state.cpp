#include "platform/linux/x11_state.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

// Xlib last: its macros (None, Bool, Status) collide with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>


namespace hemu::qt {
namespace {

Display* X11Display() {
    // Null both before the application object exists and on another platform, so callers need only
    // one test.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

const char* AtomName(WmState state) {
    switch (state) {
        case WmState::KeepAbove:
            return "_NET_WM_STATE_ABOVE";
        case WmState::SkipTaskbar:
            return "_NET_WM_STATE_SKIP_TASKBAR";
        case WmState::SkipPager:
            return "_NET_WM_STATE_SKIP_PAGER";
        case WmState::Sticky:
            return "_NET_WM_STATE_STICKY";
    }
    return "";
}

bool HasAtom(Display* dpy, ::Window win, Atom property, Atom value) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy, win, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        // Xlib hands back format 32 items as longs, even where a long has 64 bits, which is why
        // the data can be read as an Atom array. A property that is absent or of another type
        // counts as not holding the value.
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == value;
        }
        XFree(data);
    }
    return found;
}

void PresetWmStateOf(WId id, WmState state) {
    Display* dpy = X11Display();
    if (!dpy) return;
    const auto win = static_cast<::Window>(id);
    const Atom property = XInternAtom(dpy, "_NET_WM_STATE", False);
    const Atom value = XInternAtom(dpy, AtomName(state), False);
    if (!HasAtom(dpy, win, property, value)) {
        XChangeProperty(dpy, win, property, XA_ATOM, 32, PropModeAppend,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }
    // Qt reads the property back through its own connection before mapping;
    // the change must have reached the server by then.
    XFlush(dpy);
}

void RequestWmStateOf(WId id, WmState state) {
    Display* dpy = X11Display();
    if (!dpy) return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = static_cast<::Window>(id);
    ev.xclient.message_type = XInternAtom(dpy, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;  // add
    ev.xclient.data.l[1] = static_cast<long>(XInternAtom(dpy, AtomName(state), False));
    ev.xclient.data.l[2] = 0;
    ev.xclient.data.l[3] = 1;  // from an ordinary application
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
}

}  // namespace

void PresetWmState(QWidget& window, WmState state) { PresetWmStateOf(window.winId(), state); }
void PresetWmState(QWindow& window, WmState state) { PresetWmStateOf(window.winId(), state); }
void RequestWmState(QWidget& window, WmState state) { RequestWmStateOf(window.winId(), state); }
void RequestWmState(QWindow& window, WmState state) { RequestWmStateOf(window.winId(), state); }

void PresetAllDesktops(QWindow& window) {
    Display* dpy = X11Display();
    if (!dpy) return;
    // Format-32 property data is passed as longs; 0xFFFFFFFF is "all desktops".
    const long allDesktops = 0xFFFFFFFFL;
    XChangeProperty(dpy, static_cast<::Window>(window.winId()), XInternAtom(dpy, "_NET_WM_DESKTOP", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&allDesktops), 1);
    XFlush(dpy);
}

bool MoveMapped(QWindow& window, int x, int y) {
    Display* dpy = X11Display();
    if (!dpy) return false;
    XMoveWindow(dpy, static_cast<::Window>(window.winId()), x, y);
    XFlush(dpy);
    return true;
}

void CancelSystemMove(QWindow& window) {
    Display* dpy = X11Display();
    if (!dpy) return;
    constexpr long kMoveResizeCancel = 11;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = static_cast<::Window>(window.winId());
    ev.xclient.message_type = XInternAtom(dpy, "_NET_WM_MOVERESIZE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[2] = kMoveResizeCancel;
    ev.xclient.data.l[3] = Button1;
    ev.xclient.data.l[4] = 1;  // from an ordinary application
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
}

void LeaveRootPropertiesToDesktop() {
    Display* dpy = X11Display();
    if (!dpy) return;
    const ::Window root = DefaultRootWindow(dpy);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(dpy, root, &attributes)) return;
    XSelectInput(dpy, root, attributes.your_event_mask & ~PropertyChangeMask);
    XFlush(dpy);
}

}  // namespace hemu::qt
