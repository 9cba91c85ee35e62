// The performance-data walk: any block the system could return is taken
// apart safely, refused with one of the meter's own errors or turned into
// usages from 0 to 100.
#include <cstdlib>
#include <vector>

#include "common/error.h"
#include "platform/fake/fake_cpu_source.h"
#include "sources/cpu_load.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::vector<std::byte> Bytes(std::string_view s) {
    std::vector<std::byte> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<std::byte>(s[i]);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hemu::fuzz::Input in(data, size);
    const auto processors = static_cast<std::int32_t>(in.Take<std::uint8_t>() % 9);
    const auto split = in.Take<std::uint16_t>();
    const std::string_view rest = in.Rest();
    const std::size_t cut = rest.empty() ? 0 : split % (rest.size() + 1);

    hemu::fake::FakeCpuSource source;
    source.processorCount = processors;
    // Two snapshots, so that usages are computed between them.
    source.perfAnswers.emplace_back(Bytes(rest.substr(0, cut)));
    source.perfAnswers.emplace_back(Bytes(rest.substr(cut)));
    try {
        hemu::CPULoad meter(source);
        for (int snapshot = 0; snapshot < 2; ++snapshot) {
            try {
                meter.CollectCPUData();
            } catch (const hemu::Error&) {
            }
        }
        const std::int32_t count = meter.GetCPUCount();
        for (std::int32_t p = 1; p <= count && p <= 64; ++p) {
            try {
                const std::int32_t usage = meter.GetCPUUsage(p);
                Check(usage >= 0 && usage <= 100);
            } catch (const hemu::Error&) {
            }
        }
        const std::int32_t machine = meter.GetMachineUsage();
        Check(machine >= 0 && machine <= 100);
    } catch (const hemu::Error&) {
    }
    return 0;
}
