#include "platform/linux/wayland/wl_buffers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/linux/unique_fd.h"
#include "platform/linux/wayland/wl_protocols.h"

namespace hemu::wl {
namespace {

void Released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }
constexpr wl_buffer_listener kBufferListener{.release = Released};

}  // namespace

ShmBuffer::~ShmBuffer() { Free(); }

void ShmBuffer::Free() {
    image_ = QImage();
    if (buffer_) wl_buffer_destroy(buffer_);
    if (memory_) munmap(memory_, size_);
    buffer_ = nullptr;
    memory_ = nullptr;
    size_ = 0;
    busy = false;
}

bool ShmBuffer::Make(wl_shm* shm, std::int32_t width, std::int32_t height) {
    Free();
    const std::int32_t stride = width * 4;
    size_ = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const posix::UniqueFd fd(memfd_create("hemu-strip", MFD_CLOEXEC));
    if (!fd || ftruncate(fd.Get(), static_cast<off_t>(size_)) != 0) return false;
    memory_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
    if (memory_ == MAP_FAILED) {
        memory_ = nullptr;
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd.Get(), static_cast<std::int32_t>(size_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    wl_buffer_add_listener(buffer_, &kBufferListener, this);
    width_ = width;
    height_ = height;
    image_ = QImage(static_cast<uchar*>(memory_), width, height, stride, QImage::Format_ARGB32_Premultiplied);
    return true;
}

ShmBuffer* BufferPair::Free(wl_shm* shm, std::int32_t width, std::int32_t height) {
    for (ShmBuffer& b : buffers_) {
        if (b.busy) continue;
        if (!b.Fits(width, height) && !b.Make(shm, width, height)) return nullptr;
        return &b;
    }
    return nullptr;
}

}  // namespace hemu::wl
