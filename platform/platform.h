#pragma once
// Everything the core needs from the outside world, one interface per kind.
#include "platform/files.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/toolkit.h"

namespace hemu::platform {

struct Services {
    Toolkit& toolkit;
    Shell& shell;
    Files& files;
    Process& process;
};

}  // namespace hemu::platform
