#ifndef _WIN32
// The Linux readings: the /proc and /sys builders on fixture files, and the
// real sources on this machine.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/linux/linux_sources.h"
#include "platform/linux/proc_text.h"
#include "sources/cpu_load.h"
#include "sources/if_table.h"

namespace {

namespace fs = std::filesystem;
using hemu::platform::CpuFailure;
using hemu::platform::CpuTimes;
using namespace hemu::posix;
using hemu::platform::IfCounters;
using hemu::platform::IfInfo;
using hemu::platform::IfKind;

// A fresh folder, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        // A named string, because mkdtemp writes the final name into the buffer it is given.
        std::string pattern = (fs::temp_directory_path() / "hemu-src.XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports a failure instead of throwing, which matters here because an
        // exception leaving a destructor would end the program.
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Rewrites the file in place (same inode), as the kernel's files change
// under an open descriptor.
void Write(const fs::path& path, const std::string& text) {
    // Makes the parent folders as needed, so a caller can write a nested path such as
    // eth0/statistics/rx_bytes in one step.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// ---------------------------------------------------------------- memory

struct MeminfoCase {
    const char* what;
    const char* text;
    // Empty when the text gives no basis for a figure, which is different from a true load of 0.
    std::optional<std::int32_t> load;
};

TEST(LinuxMeminfo, LoadIsTheUsedShareOfTotal) {
    const MeminfoCase cases[] = {
        {"half", "MemTotal:       1000 kB\nMemFree:  10 kB\nMemAvailable:    500 kB\n", 50},
        {"rounds to nearest, up", "MemTotal: 1000 kB\nMemAvailable: 994 kB\n", 1},
        {"rounds to nearest, down", "MemTotal: 1000 kB\nMemAvailable: 996 kB\n", 0},
        {"available beyond total", "MemTotal: 1000 kB\nMemAvailable: 2000 kB\n", 0},
        {"all used", "MemTotal: 1000 kB\nMemAvailable: 0 kB\n", 100},
        {"large machine", "MemTotal: 1056561584 kB\nMemAvailable: 264140396 kB\n", 75},
        {"counts past any machine", "MemTotal: 18446744073709551615 kB\nMemAvailable: 0 kB\n", 100},
        {"half of counts past any machine",
         "MemTotal: 18446744073709551614 kB\nMemAvailable: 9223372036854775807 kB\n", 50},
        {"no MemAvailable", "MemTotal: 1000 kB\nMemFree: 500 kB\n", std::nullopt},
        {"zero total", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", std::nullopt},
        {"not a number", "MemTotal: lots kB\nMemAvailable: 1 kB\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MemoryLoadFromMeminfo(c.text), c.load) << c.what;
}

TEST(LinuxMeminfo, ReadingFollowsTheFileThroughTheOpenDescriptor) {
    TempDir dir;
    const auto path = dir.Path() / "meminfo";
    Write(path, "MemTotal: 1000 kB\nMemAvailable: 750 kB\n");
    LinuxReadings readings(',', path.string());
    EXPECT_EQ(readings.MemoryLoad(), 25);
    // The same reader object is asked again, so it has to go back to the start of the file for a
    // new reading and not repeat the 25 it gave before.
    Write(path, "MemTotal: 1000 kB\nMemAvailable: 100 kB\n");
    EXPECT_EQ(readings.MemoryLoad(), 90);
    EXPECT_EQ(readings.DecimalMark(), ',');
    // The reader can be built on a path that doesn't exist. It then reports a load of 0, where the
    // parser itself would give no value.
    LinuxReadings missing('.', (dir.Path() / "none").string());
    EXPECT_EQ(missing.MemoryLoad(), 0);
}

TEST(LinuxMeminfo, RealMachine) {
    LinuxReadings readings('.');
    const auto load = readings.MemoryLoad();
    EXPECT_GT(load, 0);
    EXPECT_LE(load, 100);
    const auto t0 = readings.MonotonicMicros();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto dt = readings.MonotonicMicros() - t0;
    // The lower bound is the sleep itself in microseconds. The upper one leaves a busy machine
    // ample time yet would still catch a clock counting in nanoseconds, which would show at least
    // 20,000,000.
    EXPECT_GE(dt, 20'000);
    EXPECT_LT(dt, 2'000'000);
}

// ---------------------------------------------------------------- /proc/stat

constexpr const char* kProcStat =
    "cpu  100 5 50 1000 20 0 3 0 0 0\n"
    "cpu0 60 5 30 400 10 0 2 0 0 0\n"
    "cpu2 40 0 20 600 10 0 1 0 0 0\n"  // cpu1 is offline
    "intr 12345 1 2 3\n"
    "ctxt 999\n"
    "btime 1700000000\n"
    "cpu9 1 1 1 1 1\n";  // not part of the cpu block: ignored

using ParsedProcStat = std::variant<std::vector<ProcessorIdleTime>, CpuFailure>;

TEST(LinuxProcStat, OneTimePerOnlineProcessorInFileOrder) {
    // Idle + iowait ticks at 100 Hz: one tick is 100 000 units of 100 ns.
    const ParsedProcStat want = std::vector<ProcessorIdleTime>{{0, 410 * 100'000}, {2, 610 * 100'000}};
    EXPECT_EQ(ProcStatIdleTimes(kProcStat, 100), want);
}

TEST(LinuxProcStat, OldAndBrokenLines) {
    const struct {
        const char* what;
        const char* text;
        ParsedProcStat want;
    } cases[] = {
        // No iowait column (old kernels): idle alone. A line short of the
        // idle column, or with a non-numeric cpu suffix, is passed over.
        {"old and broken lines", "cpu 1 2 3 40\ncpu0 1 2 3 40\ncpu1 1 2\ncpux 1 2 3 4 5\ncpu3 0 0 0 1 1\n",
         std::vector<ProcessorIdleTime>{{0, 40 * 100'000}, {3, 2 * 100'000}}},
        {"empty", "", CpuFailure::NoProcessors},
        {"no cpu lines", "intr 1 2 3\nctxt 5\n", CpuFailure::NoProcessors},
        {"the total alone", "cpu 1 2 3 40 5\nintr 1\n", CpuFailure::NoProcessors},
        {"processors without an idle column", "cpu 1 2 3\ncpu0 1 2 3\ncpu1 1\n", CpuFailure::NoIdleTime},
        {"a processor line with a broken idle column", "cpu0 1 2 3 4x 5\n", CpuFailure::NoIdleTime},
    };
    for (const auto& c : cases) EXPECT_EQ(ProcStatIdleTimes(c.text, 100), c.want) << c.what;
}

// Converts ticks to units of 100 ns, dropping the fraction. At 1024 ticks a second, 1025 ticks are
// one full second and one tick more: 10,000,000 + 9,765 = 10,009,765.
TEST(LinuxProcStat, TicksConvertWithoutOverflow) {
    struct Case {
        std::uint64_t ticks;
        long hz;
        std::int64_t want;
    };
    const Case cases[] = {
        {0, 100, 0},
        {1, 100, 100'000},
        {3, 300, 100'000},
        {1, 1024, 9765},  // truncated: 9765.625
        {1025, 1024, 10'009'765},
        // A year of idle time on 4096 CPUs at 100 Hz: the product of ticks
        // and 10^7 alone would pass 2^64.
        {1'291'845'632'000ull, 100, 129'184'563'200'000'000},
    };
    for (const auto& c : cases) EXPECT_EQ(TicksTo100ns(c.ticks, c.hz), c.want) << c.ticks << " @ " << c.hz;
}

TEST(LinuxCpuSource, TimesFromAFixtureFileByProcessorNumber) {
    TempDir dir;
    const auto path = dir.Path() / "stat";
    Write(path, kProcStat);
    std::int64_t clock = 42;
    LinuxCpuSource source(path.string(), 3, [&] { return clock; });
    EXPECT_EQ(source.ProcessorCount(), 3);
    EXPECT_EQ(source.Statistic(), nullptr);
    EXPECT_TRUE(source.Identify());

    const std::int64_t tick = 10'000'000 / ::sysconf(_SC_CLK_TCK);
    CpuTimes times;
    ASSERT_EQ(source.ReadTimes(times), std::nullopt);
    // cpu1 is offline: never read, so 0.
    EXPECT_EQ(times.idle100ns, (std::vector<std::int64_t>{410 * tick, 0, 610 * tick}));
    EXPECT_EQ(times.stamp100ns, 42);

    // The file is read again through the kept descriptor. A processor
    // whose line is gone keeps its last time; one past the count is
    // passed over.
    Write(path, "cpu  100 5 50 1000 20\ncpu0 60 5 30 500 10\ncpu1 0 0 0 7 0\ncpu5 0 0 0 9 0\n");
    clock = 43;
    ASSERT_EQ(source.ReadTimes(times), std::nullopt);
    EXPECT_EQ(times.idle100ns, (std::vector<std::int64_t>{510 * tick, 7 * tick, 610 * tick}));
    EXPECT_EQ(times.stamp100ns, 43);

    // The failures reach the meter as its errors.
    hemu::CPULoad meter(source);
    EXPECT_NO_THROW(meter.CollectCPUData());
    Write(path, "intr 1 2 3\n");
    EXPECT_EQ(source.ReadTimes(times), CpuFailure::NoProcessors);
    Write(path, "cpu0 1 2 3\n");
    EXPECT_EQ(source.ReadTimes(times), CpuFailure::NoIdleTime);
    LinuxCpuSource missing((dir.Path() / "none").string());
    EXPECT_EQ(missing.ReadTimes(times), CpuFailure::Unreadable);
}

// A large machine's /proc/stat is many times the first read's buffer, and
// the file's length changes from one sample to the next: each sample is
// the whole current text, its last processor included, with nothing left
// of a longer text before it.
TEST(LinuxCpuSource, EachSampleIsTheWholeFileWhateverItsLength) {
    TempDir dir;
    const auto path = dir.Path() / "stat";
    const auto statOf = [](int processors, int idle) {
        std::string text = "cpu  1 2 3 4 5 6 7 8 9 10\n";
        for (int i = 0; i < processors; ++i)
            text += "cpu" + std::to_string(i) + " 1 2 3 " + std::to_string(idle + i) + " 0 6 7 8 9 10\n";
        return text + "intr 12345 1 2 3\nctxt 999\n";
    };
    const std::int64_t tick = 10'000'000 / ::sysconf(_SC_CLK_TCK);
    constexpr int kMany = 700;
    ASSERT_GT(statOf(kMany, 1000).size(), 4 * 4096u);
    LinuxCpuSource source(path.string(), kMany, [] { return 0; });
    CpuTimes times;
    struct Sample {
        int processors;
        int idle;
    };
    for (const Sample sample : {Sample{kMany, 1000}, Sample{2, 50}, Sample{kMany, 3000}, Sample{300, 7}}) {
        SCOPED_TRACE(sample.processors);
        Write(path, statOf(sample.processors, sample.idle));
        ASSERT_EQ(source.ReadTimes(times), std::nullopt);
        const auto last = static_cast<std::size_t>(sample.processors - 1);
        EXPECT_EQ(times.idle100ns[last], (sample.idle + sample.processors - 1) * tick);
        EXPECT_EQ(std::count(times.reached.begin(), times.reached.end(), true), sample.processors);
    }
}

// More processors configured than online (SMT switched off, CPUs taken
// offline, a VM's spare slots): the machine's figure is over the processors
// the file describes, so an idle machine reads 0, not offline / configured.
TEST(LinuxCpuSource, TheMachinesFigureCountsOnlyTheProcessorsRead) {
    TempDir dir;
    const auto path = dir.Path() / "stat";
    constexpr std::int64_t kSecond = 10'000'000;
    const long hz = ::sysconf(_SC_CLK_TCK);
    std::int64_t mono = kSecond;
    LinuxCpuSource source(path.string(), 4, [&] { return mono; });
    hemu::CPULoad meter(source);
    // One second later, with each listed processor's idle ticks.
    auto sample = [&](std::vector<std::pair<int, long>> idleTicks) {
        std::string text = "cpu  0 0 0 0 0\n";
        for (auto [cpu, idle] : idleTicks)
            text += "cpu" + std::to_string(cpu) + " 5 0 5 " + std::to_string(idle) + " 0\n";
        Write(path, text + "intr 1\n");
        mono += kSecond;
        meter.CollectCPUData();
    };
    sample({{0, 0}, {1, 0}});
    EXPECT_EQ(meter.GetCPUCount(), 4);
    CpuTimes times;
    ASSERT_EQ(source.ReadTimes(times), std::nullopt);
    EXPECT_EQ(times.reached, (std::vector<bool>{true, true, false, false}));

    sample({{0, hz}, {1, hz}});
    EXPECT_EQ(meter.GetMachineUsage(), 0) << "idle, two of four online";
    EXPECT_EQ(meter.GetCPUUsage(3), 0) << "an offline processor does no work";
    sample({{0, hz}, {1, 2 * hz}});
    EXPECT_EQ(meter.GetMachineUsage(), 50) << "cpu0 busy, cpu1 idle";
    // cpu2 comes online: its first time starts an interval of its own.
    sample({{0, 2 * hz}, {1, 3 * hz}, {2, 77 * hz}});
    EXPECT_EQ(meter.GetMachineUsage(), 0);
    sample({{0, 3 * hz}, {1, 4 * hz}, {2, 77 * hz}});
    EXPECT_EQ(meter.GetMachineUsage(), 33) << "cpu2 busy, counted now";
    // cpu1 goes offline: its kept time says nothing about the interval.
    sample({{0, 4 * hz}, {2, 77 * hz}});
    EXPECT_EQ(meter.GetMachineUsage(), 50);
}

// The meter measures the interval the monotonic clock saw, however the time
// of day is set meanwhile, and a suspended machine, whose monotonic clock
// stands still as its idle times do, reads the time it was awake.
TEST(LinuxCpuSource, IntervalsAreTheMonotonicClocks) {
    TempDir dir;
    const auto path = dir.Path() / "stat";
    constexpr std::int64_t kSecond = 10'000'000;
    std::int64_t mono = 5 * kSecond;
    LinuxCpuSource source(path.string(), 1, [&] { return mono; });
    hemu::CPULoad meter(source);
    // One processor at the system's tick rate: idle + iowait in ticks.
    auto sample = [&](long idleTicks) {
        Write(path, "cpu  0 0 0 " + std::to_string(idleTicks) + " 0\ncpu0 0 0 0 " + std::to_string(idleTicks) +
                        " 0\n");
        meter.CollectCPUData();
    };
    const long hz = ::sysconf(_SC_CLK_TCK);
    sample(0);
    long idle = 0;
    for (int k = 0; k < 3; ++k) {
        mono += kSecond;
        idle += hz / 4;  // a quarter of the second idle
        sample(idle);
        EXPECT_EQ(meter.GetCPUUsage(1), 75) << k;
    }
    // A suspension: the clock moved on by the half second the machine was
    // awake, a quarter of it idle.
    mono += kSecond / 2;
    idle += hz / 4;
    sample(idle);
    EXPECT_EQ(meter.GetCPUUsage(1), 50);
}

TEST(LinuxCpuSource, RealMachine) {
    LinuxCpuSource source;
    EXPECT_EQ(source.ProcessorCount(), static_cast<std::int32_t>(::sysconf(_SC_NPROCESSORS_CONF)));
    CpuTimes times;
    ASSERT_EQ(source.ReadTimes(times), std::nullopt);
    EXPECT_EQ(times.idle100ns.size(), static_cast<std::size_t>(source.ProcessorCount()));
    EXPECT_GT(*std::max_element(times.idle100ns.begin(), times.idle100ns.end()), 0);
    const std::int64_t first = times.stamp100ns;
    hemu::CPULoad meter(source);
    ASSERT_NO_THROW(meter.CollectCPUData());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_NO_THROW(meter.CollectCPUData());
    ASSERT_EQ(source.ReadTimes(times), std::nullopt);
    EXPECT_GE(times.stamp100ns - first, 1'000'000) << "100 ms on the clock";
    const auto usage = meter.GetMachineUsage();
    EXPECT_GE(usage, 0);
    EXPECT_LE(usage, 100);
    for (std::int32_t p = 1; p <= meter.GetCPUCount(); ++p) EXPECT_LE(meter.GetCPUUsage(p), 100) << p;
}

// ---------------------------------------------------------------- /sys/class/net

class LinuxIfSourceFixture : public ::testing::Test {
protected:
    void Device(const std::string& name, int ifindex, int type, std::uint64_t rx, std::uint64_t tx,
                bool wireless = false) {
        const auto d = dir_.Path() / name;
        Write(d / "ifindex", std::to_string(ifindex) + "\n");
        Write(d / "type", std::to_string(type) + "\n");
        Write(d / "statistics/rx_bytes", std::to_string(rx) + "\n");
        Write(d / "statistics/tx_bytes", std::to_string(tx) + "\n");
        if (wireless) fs::create_directories(d / "wireless");
    }
    void SetUp() override {
        Device("lo", 1, 772, 10, 11);
        Device("eth0", 3, 1, (1ull << 32) + 5, 7);
        Device("wlan0", 2, 1, 20, 21, true);
        Write(dir_.Path() / "bonding_masters", "\n");  // a file beside the devices
    }
    static std::vector<IfInfo> List(LinuxIfSource& source) {
        auto listed = source.Interfaces();
        EXPECT_TRUE(listed.has_value());
        return listed.value_or(std::vector<IfInfo>{});
    }
    static IfCounters Wide(std::uint64_t in, std::uint64_t out) { return {in, out, false}; }

    TempDir dir_;
};

TEST_F(LinuxIfSourceFixture, ListInIndexOrderWithKindsAndNames) {
    LinuxIfSource source(dir_.Path().string());
    EXPECT_EQ(List(source), (std::vector<IfInfo>{{1, "lo", IfKind::Loopback, true},
                                                 {2, "wlan0", IfKind::Wireless, true},
                                                 {3, "eth0", IfKind::Ethernet, true}}));
}

TEST_F(LinuxIfSourceFixture, CountersKeepAll64BitsAndFollowTheFiles) {
    LinuxIfSource source(dir_.Path().string());
    List(source);
    EXPECT_EQ(source.Counters(3), Wide((1ull << 32) + 5, 7));
    Write(dir_.Path() / "eth0/statistics/rx_bytes", "18446744073709551615\n");
    Write(dir_.Path() / "eth0/statistics/tx_bytes", "8\n");
    EXPECT_EQ(source.Counters(3), Wide(18446744073709551615u, 8));
    Write(dir_.Path() / "eth0/statistics/tx_bytes", "junk\n");
    EXPECT_EQ(source.Counters(3), std::nullopt) << "a counter that is no number";
}

TEST_F(LinuxIfSourceFixture, CountersAnswerForTheLastListingOnly) {
    LinuxIfSource source(dir_.Path().string());
    EXPECT_EQ(source.Counters(1), std::nullopt) << "nothing listed yet";
    List(source);
    EXPECT_EQ(source.Counters(9), std::nullopt);
    // A device added after the listing is found once the list is read
    // again, not by a listing of every device on each request.
    Device("usb0", 9, 1, 30, 31);
    EXPECT_EQ(source.Counters(9), std::nullopt);
    List(source);
    EXPECT_EQ(source.Counters(9), Wide(30, 31));
    // Gone before its counters were first opened.
    fs::remove_all(dir_.Path() / "wlan0");
    EXPECT_EQ(source.Counters(2), std::nullopt);
    // Back under its name: found again with the next listing only.
    Device("wlan0", 2, 1, 40, 41, true);
    EXPECT_EQ(source.Counters(2), std::nullopt);
    List(source);
    EXPECT_EQ(source.Counters(2), Wide(40, 41));
}

TEST_F(LinuxIfSourceFixture, ANameIsLookedUpAmongTheDevicesAndNowhereElse) {
    LinuxIfSource source((dir_.Path() / "net").string());
    const auto net = dir_.Path() / "net";
    fs::create_directories(net / "eth0");
    // Folders beside and above the devices' that a name must not reach.
    fs::create_directories(dir_.Path() / "outside");
    struct Case {
        std::string name;
        bool present;
    } cases[] = {
        {"eth0", true},           {"usb0", false},        {"", false},
        {".", false},             {"..", false},          {"../outside", false},
        {"eth0/..", false},       {"a-name-of-16-char", false}, {std::string("eth0\0x", 6), false},
    };
    for (const auto& c : cases) {
        // Several of these names lead to a folder that exists: ".", "..", "../outside" and
        // "eth0/..". A bare check for existence would accept them. The last name holds a NUL after
        // "eth0" and would match that device if it were cut off there as a C string.
        const auto answer = source.HasInterfaceNamed(c.name);
        // An answer has to be given even for malformed names: they are a definite no, not an
        // unknown.
        ASSERT_TRUE(answer.has_value()) << c.name;
        EXPECT_EQ(*answer, c.present) << "'" << c.name << "'";
    }
    fs::create_directories(net / "usb0");
    EXPECT_EQ(source.HasInterfaceNamed("usb0"), std::optional<bool>(true)) << "asked afresh, no listing kept";
}

TEST_F(LinuxIfSourceFixture, StateAndDefaultRouteFromTheirFiles) {
    Write(dir_.Path() / "eth0/operstate", "up\n");
    Write(dir_.Path() / "eth0/flags", "0x1003\n");
    Write(dir_.Path() / "wlan0/operstate", "down\n");
    Write(dir_.Path() / "wlan0/flags", "0x1002\n");
    const auto proc = dir_.Path() / "proc";
    Write(proc / "route", "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n"
                          "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\n");
    LinuxIfSource source(dir_.Path().string(), proc.string());
    const auto interfaces = List(source);
    ASSERT_EQ(interfaces.size(), 3u);
    EXPECT_TRUE(interfaces[2].up);
    EXPECT_FALSE(interfaces[1].up);
    EXPECT_EQ(hemu::ChooserListLine(interfaces[1]), "wlan0 (down)");
    EXPECT_EQ(source.DefaultRouteIndex(), 2u);
    Write(proc / "route", "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n");
    EXPECT_EQ(source.DefaultRouteIndex(), std::nullopt);
}

TEST(LinuxIfSource, RealMachineHasLoopbackAndItsCountersMove) {
    LinuxIfSource source;
    const auto interfaces = source.Interfaces();
    ASSERT_TRUE(interfaces.has_value());
    const IfInfo* lo = nullptr;
    for (const auto& i : *interfaces)
        if (i.kind == IfKind::Loopback) lo = &i;
    ASSERT_NE(lo, nullptr);
    EXPECT_EQ(lo->name, "lo");
    const auto first = source.Counters(lo->index);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->wrapsAt32Bits);
    const auto second = source.Counters(lo->index);
    ASSERT_TRUE(second.has_value());
    EXPECT_GE(second->inOctets, first->inOctets);
}

TEST(LinuxIfSource, RealMachineHasNewsOfTheTableWhileWatching) {
    LinuxIfSource source;
    EXPECT_EQ(source.TableNews(), hemu::platform::IfTableNews::Unknown) << "not listening yet";
    source.WatchTable(true);
    // Whether the table changed depends on the machine, so the test asks just for a definite
    // answer, which shows that the source is listening.
    EXPECT_NE(source.TableNews(), hemu::platform::IfTableNews::Unknown);
    source.WatchTable(false);
    // Ending the watch must bring back the unknown state, so a caller doesn't take silence for an
    // unchanged table.
    EXPECT_EQ(source.TableNews(), hemu::platform::IfTableNews::Unknown);
}

}  // namespace
#endif
