#pragma once
// A file kept open and read whole again on demand with pread: a steady
// /proc or /sys file then costs one system call per sample.
#include <string>

#include "platform/linux/unique_fd.h"

namespace hemu::posix {

class RereadFile {
public:
    explicit RereadFile(std::string path) : path_(std::move(path)) {}
    // The whole current content, or nullptr when the file cannot be read.
    // The text stays valid until the next call.
    const std::string* Read();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    UniqueFd fd_;
    std::string text_;
};

// A small file read whole, e.g. one sysfs attribute; "" when unreadable.
std::string ReadSmallFile(const std::string& path);

}  // namespace hemu::posix
