#pragma once
// Everything the core needs from the outside world, one interface per kind.
#include "platform/autostart.h"
#include "platform/cpu_source.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/if_source.h"
#include "platform/process.h"
#include "platform/readings.h"
#include "platform/shell.h"
#include "platform/toolkit.h"

namespace hemu::platform {

struct Services {
    Toolkit& toolkit;
    Shell& shell;
    Files& files;
    Process& process;
    Readings& readings;
    CpuSource& cpu;
    IfSource& interfaces;
    Desktop& desktop;
    Dialogs& dialogs;
    Autostart& autostart;
};

}  // namespace hemu::platform
