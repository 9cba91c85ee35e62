#include "platform/linux/reread_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace hemu::posix {

// A small file read whole, e.g. one sysfs attribute; "" when unreadable.
std::string ReadSmallFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return {};
    std::string text;
    char chunk[256];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        if (text.size() > 4096) break;
    }
    return text;
}

const std::string* RereadFile::Read() {
    if (!fd_) fd_.Reset(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd_) return nullptr;
    if (text_.capacity() < 4096) text_.reserve(4096);
    // Sized once to the largest content seen, so a steady file needs no
    // allocation per sample.
    text_.resize(text_.capacity());
    std::size_t got = 0;
    for (;;) {
        if (got == text_.size()) text_.resize(text_.size() * 2);
        const ssize_t n = ::pread(fd_.Get(), text_.data() + got, text_.size() - got, static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            // The device behind a sysfs file went away: open afresh next time.
            fd_.Reset();
            text_.clear();
            return nullptr;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        // The kernel fills the buffer of a /proc or /sys read as far as the
        // text goes, so a read that leaves room has reached the end: a
        // steady file costs one pread, not a second one to find the end.
        if (got < text_.size()) break;
    }
    text_.resize(got);
    return &text_;
}

}  // namespace hemu::posix
