// The /proc/meminfo parser: any text gives a load from 0 to 100 or none.
#include <cstdlib>
#include <string_view>

#include "platform/linux/proc_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto load = hemu::posix::MemoryLoadFromMeminfo(text);
    if (load && (*load < 0 || *load > 100)) std::abort();
    return 0;
}
