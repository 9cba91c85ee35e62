#pragma once
// The Linux program as one piece: the desktop's connection, opened before
// Qt's, then Qt, the services built on it and the application they serve.
#include <memory>
#include <string>

#include "app/command_line.h"
#include "platform/linux/x11_desktop.h"

namespace hemu::wl {
class WaylandSession;
}

namespace hemu::qt {

class LinuxProgram {
public:
    // `settingsFile` as typed on the command line; "" for the usual one.
    // `desktop`: which window system the strip is put on (see
    // DesktopChoice); its connection is opened here, before Qt's.
    LinuxProgram(std::string settingsFile, DesktopChoice desktop);
    ~LinuxProgram();

    // The desktop's own connection is also the check that the display
    // opens: Qt's own message for a missing display blames the
    // installation. False when the program cannot run; Problem() says why.
    bool DisplayOpens() const;
    std::string Problem() const;

    // Runs the strip until it ends; the process's exit status.
    int Run(int& argc, char** argv);

private:
    int RunOnX11(int& argc, char** argv);
    int RunOnWayland(int& argc, char** argv);

    std::string settingsFile_;
    DesktopChoice choice_;
    // The strip's own Wayland connection, when the strip sits on the
    // Wayland desktop; else the X11 desktop's.
    std::unique_ptr<wl::WaylandSession> wayland_;
    std::unique_ptr<X11Desktop> desktop_;
};

}  // namespace hemu::qt
