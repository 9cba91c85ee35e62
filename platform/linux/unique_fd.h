#pragma once
// Owns one POSIX file descriptor. Closes it exactly once, and only when it
// holds a valid value, so a moved-from or failed open never closes fd 0.
#include <unistd.h>

namespace hemu::posix {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    explicit operator bool() const { return Valid(); }

    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports the result; a failed close after writing can
    // mean the data never reached the disk.
    bool Close() {
        if (fd_ < 0) return true;
        const int rc = ::close(Release());
        return rc == 0;
    }

private:
    int fd_ = -1;
};

}  // namespace hemu::posix
