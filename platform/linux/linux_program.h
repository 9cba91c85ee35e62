#pragma once
// The Linux program as one piece: the desktop's connection, opened before
// Qt's, then Qt, the services built on it and the application they serve.
#include <string>

#include "platform/linux/x11_desktop.h"

namespace hemu::qt {

class LinuxProgram {
public:
    // `settingsFile` as typed on the command line; "" for the usual one.
    explicit LinuxProgram(std::string settingsFile);

    // The desktop's own connection is also the check that the display
    // opens: Qt's own message for a missing display blames the
    // installation. False when the program cannot run.
    bool DisplayOpens() const;

    // Runs the strip until it ends; the process's exit status.
    int Run(int& argc, char** argv);

private:
    std::string settingsFile_;
    X11Desktop desktop_;
};

}  // namespace hemu::qt
