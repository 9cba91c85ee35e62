#pragma once
// What the Linux program reads of the machine and where it keeps its
// settings: the services it has with or without a toolkit, shared by the
// program and the tools that run its cycle headless.
#include <string>
#include <utility>

#include "platform/linux/linux_if_source.h"
#include "platform/linux/linux_sources.h"
#include "platform/linux/posix_files.h"

namespace hemu::posix {

struct LinuxMachine {
    // `settingsFolder` "" keeps the program's own choice of folder.
    explicit LinuxMachine(char decimalMark, std::string settingsFolder = {})
        : files(std::move(settingsFolder)), readings(decimalMark) {}

    PosixFiles files;
    LinuxReadings readings;
    LinuxCpuSource cpu;
    LinuxIfSource interfaces;
};

}  // namespace hemu::posix
