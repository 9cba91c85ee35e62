// The values of /sys/class/net: any texts for a device's ifindex, type,
// operstate, flags and counter files give a device or none, safely; a
// counter reads back as the number written.
//   input: the five file texts, one a line
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/linux/linux_if_files.h"
#include "tests/fuzz/fuzz_input.h"

using hemu::fuzz::Check;

namespace {

// The next line of `rest`, as a file holds it: with its newline.
std::string TakeLine(std::string_view& rest) {
    const auto end = rest.find('\n');
    const std::size_t n = end == std::string_view::npos ? rest.size() : end + 1;
    std::string line(rest.substr(0, n));
    rest.remove_prefix(n);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hemu::posix;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    LinuxNetEntry entry;
    entry.name = "dev0";
    entry.ifindexText = TakeLine(rest);
    entry.typeText = TakeLine(rest);
    entry.operstateText = TakeLine(rest);
    entry.flagsText = TakeLine(rest);
    entry.isWireless = !rest.empty() && (rest.front() & 1) != 0;
    const std::string counterText = TakeLine(rest);

    if (const auto info = LinuxInterfaceOf(entry)) {
        Check(info->index > 0);
        Check(info->name == entry.name);
        Check(info->up == LinuxIfIsUp(entry.operstateText, entry.flagsText));
    }
    const LinuxNetEntry listing[] = {entry, entry};
    Check(LinuxInterfaces(listing).size() == (LinuxInterfaceOf(entry) ? 2u : 0u));

    if (const auto counter = ParseCounter(counterText)) Check(ParseCounter(std::to_string(*counter) + "\n") == counter);
    return 0;
}
