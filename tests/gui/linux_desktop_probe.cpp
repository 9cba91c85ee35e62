// Drives the X11 desktop queries from a shell script (linux_desktop_test.sh):
//
//   probe watch [--loop]   reads commands from stdin, answers one line each
//                          (--loop: X events are read as an event loop would,
//                          when the socket becomes readable):
//                            ask          the questions of one placement tick
//                            place WID    the placement record of one window
//                            idle N MS    N ticks MS ms apart; the requests they sent
//                            own WID      treat WID as one of the program's own windows
//                            pass-root    pass the root's news on to the own windows'
//                                         client, as the program does for Qt's
//   probe once             one "ask" on a fresh connection
//   probe window TITLE X Y W H [--owner WID] [--type desktop|dock|menu] [--strut-top N]
//                          opens a plain window, prints its id, runs until killed;
//                          then prints "root ATOM" for each root property
//                          change sent to it (it asks for none itself)
//   probe request WID maximize|restore|minimize|activate
//   probe saver activate|reset
//   probe name-active WID  writes WID into the root's _NET_ACTIVE_WINDOW,
//                          as a window manager does (a late one, for a gone
//                          window)
//
// Numbers are decimal; rectangles are left,top,right,bottom.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/linux/x11_desktop.h"
#include "strip/placement.h"

namespace {

using hemu::platform::WindowHandle;
using hemu::platform::ShellPart;
using hemu::platform::WindowPlacement;
using hemu::platform::WindowState;

std::string Rect(const hemu::platform::PixelRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

const char* PartName(ShellPart part) {
    switch (part) {
    case ShellPart::Desktop: return "desktop";
    case ShellPart::Taskbar: return "taskbar";
    case ShellPart::StartMenu: return "startmenu";
    case ShellPart::Other: break;
    }
    return "none";
}

// "none" when the desktop cannot tell.
std::string Placement(const std::optional<WindowPlacement>& placement) {
    if (!placement) return "show=none rn=0,0,0,0";
    const char* state = placement->state == WindowState::Maximised   ? "maximised"
                        : placement->state == WindowState::Minimised ? "minimised"
                                                                     : "normal";
    return std::string("show=") + state + " rn=" + Rect(placement->normal);
}

// The questions one placement tick asks, in its order.
std::string Tick(hemu::qt::X11Desktop& desktop) {
    const std::uint64_t before = desktop.RequestsSent();
    desktop.BeginPlacementStep();
    const bool saver = desktop.ScreenSaverRunning();
    const auto cursor = desktop.CursorPos();
    const auto wa = desktop.WorkArea();
    const WindowHandle active = desktop.ForegroundWindow();
    const WindowHandle parent = desktop.Parent(active);
    const WindowHandle root = hemu::GetRootWindow(desktop, active);
    const ShellPart part = active > 0 ? desktop.ShellPartOf(active) : ShellPart::Other;
    std::optional<WindowPlacement> placement;
    if (root > 0) placement = desktop.PlacementOf(root);
    const double caption = desktop.CaptionHeight();
    const std::uint64_t requests = desktop.RequestsSent() - before;

    std::ostringstream out;
    out << "saver=" << (saver ? 1 : 0) << " cursor=" << cursor.x << "," << cursor.y << " wa=" << Rect(wa)
        << " active=" << active << " parent=" << parent << " root=" << root
        << " shell=" << PartName(part) << " " << Placement(placement) << " cap=" << caption << " req=" << requests;
    return out.str();
}

// Waits up to `ms` for the X connection, the way the program's event loop
// does when it watches the socket; -1 waits for standard input too and
// returns once a line may be read. `news` counts the reads that would wake
// the program's timers.
void WaitLikeEventLoop(hemu::qt::X11Desktop& desktop, int ms, bool forInput, int& news) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        pollfd fds[2] = {{desktop.ConnectionFd(), POLLIN, 0}, {0, POLLIN, 0}};
        int timeout = -1;
        if (!forInput) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<long long>(0, left.count()));
        }
        const int ready = poll(fds, forInput ? 2 : 1, timeout);
        if (ready > 0 && (fds[0].revents & POLLIN) && desktop.ProcessEvents()) ++news;
        if (forInput && (fds[1].revents & (POLLIN | POLLHUP))) return;
        if (!forInput && ready <= 0) return;
    }
}

// One line from standard input without stdio buffering, so that poll() on
// descriptor 0 tells the truth.
bool ReadLine(std::string& line) {
    line.clear();
    char c = 0;
    for (;;) {
        const ssize_t n = read(0, &c, 1);
        if (n <= 0) return !line.empty();
        if (c == '\n') return true;
        line.push_back(c);
    }
}

// `loop`: events are read as the program's event loop reads them, not by the
// queries.
int Watch(bool once, bool loop) {
    hemu::qt::X11Desktop desktop;
    if (once) {
        std::cout << Tick(desktop) << std::endl;
        return 0;
    }
    const bool looping = loop && desktop.Connected();
    desktop.SetEventLoopWatches(looping);
    std::string line;
    int news = 0;
    for (;;) {
        if (looping) WaitLikeEventLoop(desktop, 0, true, news);
        if (!ReadLine(line)) break;
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "ask") {
            std::cout << Tick(desktop) << std::endl;
        } else if (command == "place") {
            WindowHandle window = 0;
            in >> window;
            const std::uint64_t before = desktop.RequestsSent();
            const auto placement = desktop.PlacementOf(window);
            std::cout << Placement(placement) << " req=" << desktop.RequestsSent() - before << std::endl;
        } else if (command == "idle") {
            int count = 0, ms = 0;
            in >> count >> ms;
            const std::uint64_t before = desktop.RequestsSent();
            for (int i = 0; i < count; ++i) {
                Tick(desktop);
                if (looping) WaitLikeEventLoop(desktop, ms, false, news);
                else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            }
            std::cout << "idle_requests=" << desktop.RequestsSent() - before << std::endl;
        } else if (command == "part") {
            WindowHandle window = 0;
            in >> window;
            std::cout << "shell=" << PartName(desktop.ShellPartOf(window)) << std::endl;
        } else if (command == "late") {
            // A question late in a step, after whatever arrived since its
            // first answers: may the step that asked take itself for settled?
            // The work area is one that news about a window leaves as known.
            desktop.WorkArea();
            std::cout << "quiet=" << (desktop.Quiet() ? 1 : 0) << std::endl;
        } else if (command == "news") {
            // Reads since the last "news" that would have woken the timers.
            std::cout << "news=" << news << std::endl;
            news = 0;
        } else if (command == "own") {
            WindowHandle window = 0;
            in >> window;
            desktop.WatchOwnWindow(window);
            std::cout << "ok" << std::endl;
        } else if (command == "pass-root") {
            desktop.PassRootNewsToToolkit();
            std::cout << "ok" << std::endl;
        } else if (command == "quit") {
            break;
        } else {
            std::cout << "error=unknown-command" << std::endl;
        }
    }
    return 0;
}

Display* OpenOrDie() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::cerr << "cannot open display\n";
        std::exit(2);
    }
    return dpy;
}

Atom A(Display* dpy, const char* name) { return XInternAtom(dpy, name, False); }

void SendToRoot(Display* dpy, ::Window w, const char* message, long l0, long l1, long l2) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = A(dpy, message);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = 1;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

int OpenWindow(int argc, char** argv) {
    if (argc < 7) return 2;
    const char* title = argv[2];
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const auto width = static_cast<unsigned>(std::atoi(argv[5])), height = static_cast<unsigned>(std::atoi(argv[6]));
    ::Window owner = 0;
    std::string type;
    long strutTop = 0;
    for (int i = 7; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--owner") == 0) owner = static_cast<::Window>(std::strtoul(argv[i + 1], nullptr, 0));
        if (std::strcmp(argv[i], "--type") == 0) type = argv[i + 1];
        if (std::strcmp(argv[i], "--strut-top") == 0) strutTop = std::atol(argv[i + 1]);
    }
    Display* dpy = OpenOrDie();
    const int screen = DefaultScreen(dpy);
    const ::Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, y, width, height, 0,
                                           BlackPixel(dpy, screen), WhitePixel(dpy, screen));
    XStoreName(dpy, w, title);
    XClassHint cls{};
    std::string name = "hemuprobe";
    cls.res_name = name.data();
    cls.res_class = name.data();
    XSetClassHint(dpy, w, &cls);
    // A position the user asked for, which the window manager keeps.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = static_cast<int>(width);
    hints.height = static_cast<int>(height);
    XSetWMNormalHints(dpy, w, &hints);
    if (owner) XSetTransientForHint(dpy, w, owner);
    if (!type.empty()) {
        const std::string atomName = "_NET_WM_WINDOW_TYPE_" + std::string(type == "desktop" ? "DESKTOP"
                                                                          : type == "dock"  ? "DOCK"
                                                                          : type == "menu"  ? "POPUP_MENU"
                                                                                            : "NORMAL");
        const Atom value = A(dpy, atomName.c_str());
        XChangeProperty(dpy, w, A(dpy, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }
    if (strutTop > 0) {
        long strut[12] = {0, 0, strutTop, 0, 0, 0, 0, 0, 0, static_cast<long>(DisplayWidth(dpy, screen)) - 1, 0, 0};
        XChangeProperty(dpy, w, A(dpy, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(strut), 12);
        XChangeProperty(dpy, w, A(dpy, "_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(strut), 4);
    }
    XMapWindow(dpy, w);
    XFlush(dpy);
    std::cout << w << std::endl;
    XEvent ev;
    for (;;) {
        XNextEvent(dpy, &ev);
        if (ev.type == PropertyNotify && ev.xproperty.window == DefaultRootWindow(dpy)) {
            char* atomName = XGetAtomName(dpy, ev.xproperty.atom);
            std::cout << "root " << (atomName ? atomName : "?") << std::endl;
            if (atomName) XFree(atomName);
        }
    }
}

int Request(int argc, char** argv) {
    if (argc < 4) return 2;
    Display* dpy = OpenOrDie();
    const auto w = static_cast<::Window>(std::strtoul(argv[2], nullptr, 0));
    const std::string what = argv[3];
    const auto maxV = static_cast<long>(A(dpy, "_NET_WM_STATE_MAXIMIZED_VERT"));
    const auto maxH = static_cast<long>(A(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    if (what == "maximize") SendToRoot(dpy, w, "_NET_WM_STATE", 1, maxV, maxH);
    else if (what == "restore") SendToRoot(dpy, w, "_NET_WM_STATE", 0, maxV, maxH);
    else if (what == "minimize") XIconifyWindow(dpy, w, DefaultScreen(dpy));
    else if (what == "activate") SendToRoot(dpy, w, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0);
    else return 2;
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
}

int Saver(int argc, char** argv) {
    if (argc < 3) return 2;
    Display* dpy = OpenOrDie();
    XForceScreenSaver(dpy, std::strcmp(argv[2], "activate") == 0 ? ScreenSaverActive : ScreenSaverReset);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
}

int NameActive(int argc, char** argv) {
    if (argc < 3) return 2;
    Display* dpy = OpenOrDie();
    const long window = std::strtol(argv[2], nullptr, 0);
    XChangeProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&window), 1);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "watch") return Watch(false, argc > 2 && std::strcmp(argv[2], "--loop") == 0);
    if (mode == "once") return Watch(true, false);
    if (mode == "window") return OpenWindow(argc, argv);
    if (mode == "request") return Request(argc, argv);
    if (mode == "saver") return Saver(argc, argv);
    if (mode == "name-active") return NameActive(argc, argv);
    std::cerr << "usage: see the top of linux_desktop_probe.cpp\n";
    return 2;
}
