// A stand-in for another program's windows on the test display, and the few
// requests to the window manager and the server that the X tools installed
// here cannot make.
//   test_window window X Y W H TITLE   opens a top-level window; prints its id
//   test_window dialog OWNER W H TITLE opens a dialog owned by OWNER; prints its id
//   test_window maximize WID | restore WID | fullscreen WID | windowed WID
//   test_window frame WID              outer frame "left top right bottom caption"
//   test_window workarea               "left top right bottom" of the current desktop
//   test_window saver activate|reset   starts or ends the screen saver
//   test_window close WID              asks WID to close (WM_DELETE_WINDOW)
// The window commands stay running until they are killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

Display* g_dpy = nullptr;

Atom A(const char* name) { return XInternAtom(g_dpy, name, False); }

std::vector<long> CardinalProperty(Window w, const char* name) {
    std::vector<long> out;
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(g_dpy, w, A(name), 0, 1024, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
            Success &&
        data) {
        if (format == 32) {
            const long* v = reinterpret_cast<const long*>(data);
            out.assign(v, v + n);
        }
        XFree(data);
    }
    return out;
}

void SetTitle(Window w, const char* title) {
    XStoreName(g_dpy, w, title);
    XChangeProperty(g_dpy, w, A("_NET_WM_NAME"), A("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    XClassHint cls{const_cast<char*>("hemu-test-window"), const_cast<char*>("HemuTestWindow")};
    XSetClassHint(g_dpy, w, &cls);
}

[[noreturn]] void ShowAndWait(Window w) {
    XMapWindow(g_dpy, w);
    XSync(g_dpy, False);
    std::printf("%lu\n", w);
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(g_dpy, &e);
    }
}

Window NewWindow(int x, int y, unsigned w, unsigned h, const char* title) {
    const int screen = DefaultScreen(g_dpy);
    Window win = XCreateSimpleWindow(g_dpy, RootWindow(g_dpy, screen), x, y, w, h, 0, BlackPixel(g_dpy, screen),
                                     WhitePixel(g_dpy, screen));
    // A place the user asked for, so the window manager keeps it.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = static_cast<int>(w);
    hints.height = static_cast<int>(h);
    XSetWMNormalHints(g_dpy, win, &hints);
    XWMHints wm{};
    wm.flags = InputHint;
    wm.input = True;
    XSetWMHints(g_dpy, win, &wm);
    SetTitle(win, title);
    return win;
}

void NetWmState(Window w, long action, bool fullScreen = false) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = A("_NET_WM_STATE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = action;
    e.xclient.data.l[1] = static_cast<long>(A(fullScreen ? "_NET_WM_STATE_FULLSCREEN" : "_NET_WM_STATE_MAXIMIZED_VERT"));
    e.xclient.data.l[2] = fullScreen ? 0 : static_cast<long>(A("_NET_WM_STATE_MAXIMIZED_HORZ"));
    e.xclient.data.l[3] = 1;  // a normal application asks
    XSendEvent(g_dpy, DefaultRootWindow(g_dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(g_dpy, False);
}

int Frame(Window w) {
    XWindowAttributes attr{};
    if (!XGetWindowAttributes(g_dpy, w, &attr)) return 1;
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(g_dpy, w, DefaultRootWindow(g_dpy), 0, 0, &x, &y, &child);
    long left = 0, right = 0, top = 0, bottom = 0;
    const std::vector<long> ext = CardinalProperty(w, "_NET_FRAME_EXTENTS");
    if (ext.size() >= 4) {
        left = ext[0];
        right = ext[1];
        top = ext[2];
        bottom = ext[3];
    }
    // The window's own border belongs to its outer rectangle, as the frame
    // extents do; (x, y) is inside that border.
    const long b = attr.border_width;
    std::printf("%ld %ld %ld %ld %ld\n", x - b - left, y - b - top, x + attr.width + b + right,
                y + attr.height + b + bottom, top > 0 ? top : 19);
    return 0;
}

int WorkArea() {
    const Window root = DefaultRootWindow(g_dpy);
    const std::vector<long> area = CardinalProperty(root, "_NET_WORKAREA");
    const std::vector<long> current = CardinalProperty(root, "_NET_CURRENT_DESKTOP");
    const std::size_t d = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
    if (area.size() >= 4 * (d + 1)) {
        const long* r = &area[4 * d];
        std::printf("%ld %ld %ld %ld\n", r[0], r[1], r[0] + r[2], r[1] + r[3]);
    } else {
        const Screen* s = DefaultScreenOfDisplay(g_dpy);
        std::printf("0 0 %d %d\n", s->width, s->height);
    }
    return 0;
}

int Close(Window w) {
    Atom* protocols = nullptr;
    int n = 0;
    bool deletes = false;
    if (XGetWMProtocols(g_dpy, w, &protocols, &n)) {
        for (int i = 0; i < n; ++i) deletes = deletes || protocols[i] == A("WM_DELETE_WINDOW");
        XFree(protocols);
    }
    if (!deletes) {
        std::fprintf(stderr, "window %lu does not take WM_DELETE_WINDOW\n", w);
        return 2;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = A("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(A("WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(g_dpy, w, False, NoEventMask, &e);
    XSync(g_dpy, False);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: test_window window X Y W H TITLE | dialog OWNER W H TITLE | maximize WID | restore WID |\n"
                 "       frame WID | workarea | saver activate|reset | close WID\n");
    return 2;
}

Window Id(const char* text) { return static_cast<Window>(std::strtoul(text, nullptr, 0)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    g_dpy = XOpenDisplay(nullptr);
    if (!g_dpy) {
        std::fprintf(stderr, "test_window: no display\n");
        return 1;
    }
    const std::string cmd = argv[1];
    if (cmd == "window" && argc == 7) {
        ShowAndWait(NewWindow(std::atoi(argv[2]), std::atoi(argv[3]), static_cast<unsigned>(std::atoi(argv[4])),
                              static_cast<unsigned>(std::atoi(argv[5])), argv[6]));
    }
    if (cmd == "dialog" && argc == 6) {
        const Window owner = Id(argv[2]);
        Window win = NewWindow(0, 0, static_cast<unsigned>(std::atoi(argv[3])),
                               static_cast<unsigned>(std::atoi(argv[4])), argv[5]);
        XSizeHints none{};
        XSetWMNormalHints(g_dpy, win, &none);  // let the window manager place it by its owner
        XSetTransientForHint(g_dpy, win, owner);
        Atom dialogType = A("_NET_WM_WINDOW_TYPE_DIALOG");
        XChangeProperty(g_dpy, win, A("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&dialogType), 1);
        ShowAndWait(win);
    }
    if (cmd == "maximize" && argc == 3) {
        NetWmState(Id(argv[2]), 1);
        return 0;
    }
    if (cmd == "restore" && argc == 3) {
        NetWmState(Id(argv[2]), 0);
        return 0;
    }
    if ((cmd == "fullscreen" || cmd == "windowed") && argc == 3) {
        NetWmState(Id(argv[2]), cmd == "fullscreen" ? 1 : 0, true);
        return 0;
    }
    if (cmd == "frame" && argc == 3) return Frame(Id(argv[2]));
    if (cmd == "workarea" && argc == 2) return WorkArea();
    if (cmd == "saver" && argc == 3) {
        const std::string what = argv[2];
        if (what != "activate" && what != "reset") return Usage();
        XForceScreenSaver(g_dpy, what == "activate" ? ScreenSaverActive : ScreenSaverReset);
        XSync(g_dpy, False);
        return 0;
    }
    if (cmd == "close" && argc == 3) return Close(Id(argv[2]));
    return Usage();
}
