#pragma once
// Two shared-memory ARGB buffers for one surface: one may be on the screen
// (the compositor holds it until it releases it) while the next picture is
// painted into the other.
#include <QImage>
#include <array>
#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;

namespace hemu::wl {

class ShmBuffer {
public:
    ShmBuffer() = default;
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    // False when the memory cannot be had.
    bool Make(wl_shm* shm, std::int32_t width, std::int32_t height);
    bool Fits(std::int32_t width, std::int32_t height) const {
        return buffer_ && width == width_ && height == height_;
    }
    // Premultiplied ARGB over the shared memory, as wl_shm's ARGB8888 is.
    QImage& Image() { return image_; }
    wl_buffer* Buffer() const { return buffer_; }
    // Gives the memory back; a surface that showed it is gone.
    void Free();
    bool busy = false;

private:
    wl_buffer* buffer_ = nullptr;
    void* memory_ = nullptr;
    std::size_t size_ = 0;
    std::int32_t width_ = 0, height_ = 0;
    QImage image_;
};

class BufferPair {
public:
    // A buffer of this size the compositor does not hold; nullptr when both
    // are held (the picture then waits for a release) or memory is short.
    ShmBuffer* Free(wl_shm* shm, std::int32_t width, std::int32_t height);
    void Reset() {
        for (ShmBuffer& b : buffers_) b.Free();
    }

private:
    std::array<ShmBuffer, 2> buffers_;
};

}  // namespace hemu::wl
