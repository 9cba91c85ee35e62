// Sets RandR monitors on the X screen and holds them: the server drops
// monitors that a client set when that client's connection closes, so they
// last as long as this process, and ending it is a screen change too.
//
// Usage: hemu_monitors NAME X Y W H [out] [NAME X Y W H [out]] ...
// "out" gives the monitor the screen's first output, which takes the place
// of the output's own monitor. Prints "ready" once the server holds them.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    int i = 1;
    while (i + 4 < argc) {
        XRRMonitorInfo* m = XRRAllocateMonitor(d, 1);
        m->name = XInternAtom(d, argv[i], False);
        m->x = std::atoi(argv[i + 1]);
        m->y = std::atoi(argv[i + 2]);
        m->width = std::atoi(argv[i + 3]);
        m->height = std::atoi(argv[i + 4]);
        m->mwidth = m->width / 4;
        m->mheight = m->height / 4;
        m->noutput = 0;
        i += 5;
        if (i < argc && std::strcmp(argv[i], "out") == 0) {
            XRRScreenResources* res = XRRGetScreenResources(d, root);
            if (res && res->noutput > 0) {
                m->outputs[0] = res->outputs[0];
                m->noutput = 1;
            }
            if (res) XRRFreeScreenResources(res);
            ++i;
        }
        XRRSetMonitor(d, root, m);
        XRRFreeMonitors(m);
    }
    XSync(d, False);
    std::printf("ready\n");
    std::fflush(stdout);
    pause();
    return 0;
}
