// What one tick of the program costs, case by case. Times on a shared
// machine drift, so the figures that matter are ratios of cases measured in
// the same run: the Linux reading against a bare pread of the same files.
//
//   hemu-bench [benchmark flags]
//   hemu-bench --core-ticks N   runs N core sampling ticks and nothing else
//                               (for an instruction count under callgrind)
//   hemu-bench --sampling-ticks off|on|tooltip|tooltip-rebuilt N
//                               runs N sampling ticks without the history,
//                               with it, with it and the tooltip's line of
//                               today's totals as the program keeps it, or
//                               with that line built on every tick
//                               (callgrind's differences of these are the
//                               history's share and the kept line's saving)
//   hemu-bench --placement-ticks steady|moving N
//                               runs N placement ticks in chase mode, the
//                               active window resting or moving a pixel a tick
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/rounding.h"
#include "history/byte_count.h"
#include "history/history_keeper.h"
#include "platform/fake/fake_platform.h"
#include "sources/cpu_load.h"
#include "sources/if_table.h"
#include "tray/tray_tooltip.h"
#include "app/application.h"
#include "strip/placement.h"
#include "tests/tools/headless_toolkit.h"

#ifdef HEMU_BENCH_LINUX_READINGS
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/linux_if_source.h"
#include "platform/linux/linux_sources.h"
#include "platform/linux/posix_files.h"
#include "settings/settings_store.h"
#endif

namespace {

using namespace hemu;

// A CPU source that hands out ready readings, one a second of its clock,
// the way the OS hands out fresh idle times: nothing is allocated per read.
class TimesCpuSource : public platform::CpuSource {
public:
    explicit TimesCpuSource(int processors) : processors_(processors) {
        for (int k = 0; k < 256; ++k) {
            platform::CpuTimes times;
            for (int p = 0; p < processors; ++p) times.idle100ns.push_back(static_cast<std::int64_t>(k) * 6'000'000 + p);
            times.stamp100ns = static_cast<std::int64_t>(k) * 10'000'000;
            readings_.push_back(std::move(times));
        }
    }
    std::int32_t ProcessorCount() override { return processors_; }
    std::optional<platform::CpuFailure> ReadTimes(platform::CpuTimes& times) override {
        const platform::CpuTimes& next = readings_[next_];
        next_ = (next_ + 1) % readings_.size();
        times.idle100ns.assign(next.idle100ns.begin(), next.idle100ns.end());
        times.stamp100ns = next.stamp100ns;
        return std::nullopt;
    }

private:
    int processors_;
    std::vector<platform::CpuTimes> readings_;
    std::size_t next_ = 0;
};

// Interfaces whose counters move by a steady amount per read, wrapping at
// 32 bits as those of the Windows row without GetIfEntry2 do.
class CountingIfSource : public platform::IfSource {
public:
    explicit CountingIfSource(std::size_t rows) {
        for (std::size_t k = 0; k < rows; ++k)
            interfaces_.push_back({static_cast<std::uint32_t>(k + 1), "eth" + std::to_string(k),
                                   k == 0 ? platform::IfKind::Loopback : platform::IfKind::Ethernet, true});
    }
    std::optional<std::vector<platform::IfInfo>> Interfaces() override { return interfaces_; }
    std::optional<platform::IfCounters> Counters(std::uint32_t index) override {
        if (index == 0 || index > interfaces_.size()) return std::nullopt;
        in_ += 123'456;
        out_ += 23'456;
        return platform::IfCounters{in_, out_, true};
    }

private:
    std::vector<platform::IfInfo> interfaces_;
    std::uint32_t in_ = 0, out_ = 0;
};

// The program on the fake, started, with the sampling timer's event at hand.
struct CoreStrip {
    fake::FakePlatform fake;
    TimesCpuSource cpu{4};
    CountingIfSource ownInterfaces{2};
    std::unique_ptr<Application> app;
    fake::FakeTimer* samplingTimer = nullptr;

    // On `interfaces`, or on two rows whose counters always move.
    explicit CoreStrip(platform::IfSource* interfaces = nullptr, const std::string& ini = "") {
        if (!ini.empty()) fake.files.files[fake.IniPath()] = ini;
        platform::Services s = fake.Services();
        app = std::make_unique<Application>(
            platform::Services{s.toolkit, s.shell, s.files, s.process, s.readings, cpu,
                               interfaces ? *interfaces : ownInterfaces, s.desktop, s.dialogs, s.autostart});
        if (!app->Start()) std::abort();
        for (auto* t : fake.toolkit.timers)
            if (t == &app->SamplingTimer()) samplingTimer = t;
        if (!samplingTimer) std::abort();
    }
    void Tick() {
        fake.toolkit.now += 1000;
        samplingTimer->onTick();
    }
};

void BM_CoreSamplingTick(benchmark::State& state) {
    CoreStrip strip;
    for (auto _ : state) {
        strip.Tick();
        benchmark::DoNotOptimize(strip.app->Sampling().sendRate);
    }
}
BENCHMARK(BM_CoreSamplingTick);

// The sampling cycle's own tick on the fake's clock, a second apart, with
// the history fed as the application feeds it or not at all. Every 60th
// tick opens a minute (a minute point, the local offset asked). The counters
// grow by 23 KB sent and 123 KB received a tick, so the totals line's
// received figure changes on every tick up to 100 MB, then on every eighth,
// and from 1 GB on every eighty-first.
enum class HistoryShare { Off, On, WithTooltipLine, WithTooltipLineRebuilt };

struct SamplingBench {
    fake::FakePlatform fake;
    TimesCpuSource cpu{4};
    CountingIfSource interfaces{2};
    SamplingState state;
    Options options;
    HistoryKeeper history;
    HistoryShare share;
    std::string name = "eth0";
    TodayTrafficLine todayLine;
    std::string rebuiltLine;
    std::size_t rebuiltUnits = 0;

    explicit SamplingBench(HistoryShare how) : share(how) {
        LoadInterfaceList(interfaces, state.interfaces);
        state.cpuMeter = std::make_unique<CPULoad>(cpu);
        // The first run's averaging ring and unit.
        options.averageLastSlot = 9;
        options.unitFactor = 1;
        state.history.Reset(options.averageLastSlot);
        history.Start(fake.readings);
    }
    void Tick() {
        fake.toolkit.now += 1000;
        RunSamplingTick(state, {fake.readings, interfaces}, options, 1);
        if (share == HistoryShare::Off) return;
        const HistoryTick tick{state.memoryPercent, state.cpuPercent,    state.ratesMeasured, state.sendRate * 1000.0f,
                               state.receiveRate * 1000.0f, state.sentBytes, state.receivedBytes};
        history.AddTick(fake.readings, fake.toolkit.now * 1000, tick, name);
        if (share == HistoryShare::On) return;
        const DayBytes today = history.Ledger().Day(name, history.Today());
        if (share == HistoryShare::WithTooltipLine) {
            todayLine.Update(history.Today(), today.sent, today.received, '.');
            return;
        }
        // As the line was made before it was kept: afresh on every tick.
        rebuiltLine = "\nToday: sent " + ByteCountText(today.sent, '.') + ", received " + ByteCountText(today.received, '.');
        rebuiltUnits = Utf16Units(rebuiltLine);
    }
};

void SamplingTicks(benchmark::State& state, HistoryShare share) {
    SamplingBench bench(share);
    for (auto _ : state) {
        bench.Tick();
        benchmark::DoNotOptimize(bench.state.sendRate);
    }
}
void BM_SamplingTickHistoryOff(benchmark::State& state) { SamplingTicks(state, HistoryShare::Off); }
void BM_SamplingTickHistoryOn(benchmark::State& state) { SamplingTicks(state, HistoryShare::On); }
void BM_SamplingTickHistoryAndTooltipLine(benchmark::State& state) {
    SamplingTicks(state, HistoryShare::WithTooltipLine);
}
void BM_SamplingTickHistoryAndTooltipLineRebuilt(benchmark::State& state) {
    SamplingTicks(state, HistoryShare::WithTooltipLineRebuilt);
}
BENCHMARK(BM_SamplingTickHistoryOff);
BENCHMARK(BM_SamplingTickHistoryOn);
BENCHMARK(BM_SamplingTickHistoryAndTooltipLine);
BENCHMARK(BM_SamplingTickHistoryAndTooltipLineRebuilt);

// The placement tick against a desktop that answers at once, as the X11
// desktop does from its caches: what the tick costs is the logic's own
// share. The active window rests, or moves a pixel to the right per tick, so
// that every tick moves the strip.
class CachedDesktop : public platform::Desktop {
public:
    bool ScreenSaverRunning() override { return false; }
    platform::PixelRect WorkArea() override { return {0, 0, 1024, 768}; }
    std::vector<platform::Monitor> Monitors() override { return {MonitorOf(0)}; }
    platform::Monitor MonitorOf(platform::WindowHandle) override { return {{0, 0, 1024, 768}, WorkArea()}; }
    platform::PixelPoint CursorPos() override { return {1010, 750}; }
    platform::WindowHandle ForegroundWindow() override { return kActive; }
    platform::WindowHandle Parent(platform::WindowHandle window) override { return window == kActive ? kFrame : 0; }
    platform::ShellPart ShellPartOf(platform::WindowHandle) override { return platform::ShellPart::Other; }
    std::optional<platform::WindowPlacement> PlacementOf(platform::WindowHandle) override {
        return platform::WindowPlacement{platform::WindowState::Normal, {100 + shift, 100, 500 + shift, 400}};
    }
    double CaptionHeight() override { return 19; }
    platform::WindowHandle HandleOf(platform::Window&) override { return kStrip; }

    static constexpr platform::WindowHandle kActive = 0x400001, kFrame = 0x200001, kStrip = 0x600001;
    std::int32_t shift = 0;
};

struct PlacementBench {
    CachedDesktop desktop;
    platform::WindowDesc desc;
    headless::HeadlessWindow window{desc};
    PlacementState state;

    explicit PlacementBench(bool moving) : moving_(moving) {
        desc.widthTw = 1380;
        desc.heightTw = 255;
        window.Show();
    }
    bool Tick() {
        if (moving_) ++desktop.shift;
        return PlacementTick(state, {desktop, window, desc, true, 0, 0, 15, 15});
    }

private:
    bool moving_;
};

void BM_PlacementTick(benchmark::State& state) {
    PlacementBench bench(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(bench.Tick());
    state.SetLabel(state.range(0) != 0 ? "moving target" : "steady");
}
BENCHMARK(BM_PlacementTick)->Arg(0)->Arg(1);

// The meter's share of a tick on a machine of 16 processors: one snapshot
// and the machine's figure from it.
void BM_CpuSnapshotSixteenProcessors(benchmark::State& state) {
    TimesCpuSource source(16);
    CPULoad meter(source);
    for (auto _ : state) {
        meter.CollectCPUData();
        benchmark::DoNotOptimize(meter.GetMachineUsage());
    }
}
BENCHMARK(BM_CpuSnapshotSixteenProcessors);

void BM_LoadInterfaceListEightRows(benchmark::State& state) {
    CountingIfSource source(8);
    std::vector<platform::IfInfo> rows;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadInterfaceList(source, rows));
        benchmark::DoNotOptimize(ChooserListLines(rows));
    }
}
BENCHMARK(BM_LoadInterfaceListEightRows);

void BM_RoundValue(benchmark::State& state) {
    float v = 12.345f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RoundValue(v, 2, RoundBias::Cut));
        v += 0.001f;
    }
}
BENCHMARK(BM_RoundValue);

#ifdef HEMU_BENCH_LINUX_READINGS
// The interface the reading follows: loopback is on every machine.
constexpr std::uint32_t LoopbackIndex() { return 1; }

void BM_LinuxReading(benchmark::State& state) {
    posix::LinuxCpuSource cpuSource;
    CPULoad meter(cpuSource);
    posix::LinuxReadings readings('.');
    posix::LinuxIfSource interfaces;
    // The counters answer for listed devices, as after start-up.
    if (!interfaces.Interfaces()) std::abort();
    for (auto _ : state) {
        meter.CollectCPUData();
        benchmark::DoNotOptimize(meter.GetCPUUsage(1));
        benchmark::DoNotOptimize(readings.MemoryLoad());
        benchmark::DoNotOptimize(interfaces.Counters(LoopbackIndex()));
    }
}
BENCHMARK(BM_LinuxReading);

// A /sys/class/net of 1,000 devices in a folder of its own, removed after.
class ThousandDevices {
public:
    static constexpr int kDevices = 1000;
    ThousandDevices() {
        char pattern[] = "/tmp/hemu-bench-net.XXXXXX";
        folder_ = ::mkdtemp(pattern);
        for (int k = 1; k <= kDevices; ++k) {
            const std::string d = folder_ + "/veth" + std::to_string(k);
            ::mkdir(d.c_str(), 0755);
            ::mkdir((d + "/statistics").c_str(), 0755);
            Write(d + "/ifindex", std::to_string(k) + "\n");
            Write(d + "/type", "1\n");
            Write(d + "/operstate", "up\n");
            Write(d + "/flags", "0x1003\n");
            Write(d + "/statistics/rx_bytes", std::to_string(1000 * k) + "\n");
            Write(d + "/statistics/tx_bytes", std::to_string(10 * k) + "\n");
        }
    }
    ~ThousandDevices() { RemoveTree(folder_); }
    const std::string& Folder() const { return folder_; }
    // The benchmark's case needs the device gone.
    void Remove(int k) {
        if (!RemoveTree(folder_ + "/veth" + std::to_string(k))) std::abort();
    }

private:
    static bool RemoveTree(const std::string& path) {
        return std::system(("rm -rf '" + path + "'").c_str()) == 0;
    }
    static void Write(const std::string& path, const std::string& text) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) std::abort();
        if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
        ::close(fd);
    }
    std::string folder_;
};

// The same devices with no news of changes to give, as where netlink
// cannot be opened and as on Windows: a missing interface is then looked for
// on the back-off.
class NoNewsIfSource : public posix::LinuxIfSource {
public:
    using posix::LinuxIfSource::LinuxIfSource;
    void WatchTable(bool) override {}
    platform::IfTableNews TableNews() override { return platform::IfTableNews::Unknown; }
};

// One tick of the program with 1,000 interfaces, monitoring the 500th; with
// `missing`, that one was deleted before the first tick could read it, so
// every measured tick is one of an interface that is gone. Each tick is a
// second of the program's clock, so the back-off's looks fall among them as
// they would.
template <typename Source = posix::LinuxIfSource>
void TickAmongThousand(benchmark::State& state, bool missing) {
    ThousandDevices devices;
    Source interfaces(devices.Folder());
    CoreStrip strip(&interfaces, "[Check]\r\nInterFaceName=veth500\r\n");
    if (strip.app->CurrentSettings().interfaceName != "veth500") std::abort();
    if (missing) devices.Remove(500);
    // Past the loss and the one look that follows it.
    for (int k = 0; k < 3; ++k) strip.Tick();
    if (strip.app->InterfaceMissing() != missing) std::abort();
    for (auto _ : state) {
        strip.Tick();
        benchmark::DoNotOptimize(strip.app->Sampling().receiveRate);
    }
}
void BM_TickThousandInterfaces(benchmark::State& state) { TickAmongThousand(state, false); }
void BM_TickThousandInterfacesOneMissing(benchmark::State& state) { TickAmongThousand(state, true); }
void BM_TickThousandInterfacesOneMissingNoNews(benchmark::State& state) {
    TickAmongThousand<NoNewsIfSource>(state, true);
}
BENCHMARK(BM_TickThousandInterfaces);
BENCHMARK(BM_TickThousandInterfacesOneMissing);
BENCHMARK(BM_TickThousandInterfacesOneMissingNoNews);

// What each look for a missing interface costs there, and what every tick
// cost when each one listed the table.
void BM_ListThousandInterfaces(benchmark::State& state) {
    ThousandDevices devices;
    posix::LinuxIfSource interfaces(devices.Folder());
    for (auto _ : state) benchmark::DoNotOptimize(interfaces.Interfaces());
}
BENCHMARK(BM_ListThousandInterfaces)->Unit(benchmark::kMillisecond);

// The floor: the same files, kept open, read with pread and not parsed.
void BM_BarePread(benchmark::State& state) {
    const char* paths[] = {"/proc/stat", "/proc/meminfo", "/sys/class/net/lo/statistics/rx_bytes",
                           "/sys/class/net/lo/statistics/tx_bytes"};
    std::vector<int> fds;
    for (const char* p : paths) fds.push_back(::open(p, O_RDONLY | O_CLOEXEC));
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        for (int fd : fds) {
            ssize_t got = 0, n;
            while ((n = ::pread(fd, buffer.data() + got, buffer.size() - static_cast<std::size_t>(got), got)) > 0)
                got += n;
            benchmark::DoNotOptimize(got);
        }
    }
    for (int fd : fds) ::close(fd);
}
BENCHMARK(BM_BarePread);

// The shutdown save on a real file system, fsync and all: every key into
// the text and one replacement, against the replacement per key it once
// was. Every key changes each iteration, so each key of the old way costs
// its own replacement.
class SettingsFolder {
public:
    SettingsFolder() {
        char pattern[] = "/tmp/hemu-bench-save.XXXXXX";
        folder_ = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    ~SettingsFolder() {
        ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};

void ShutdownSave(benchmark::State& state, bool keyByKey) {
    SettingsFolder folder;
    posix::PosixFiles files;
    Ini ini(files);
    // Two sets of settings that differ in every key.
    Settings sets[2];
    for (int k = 0; k < 2; ++k) {
        Settings& s = sets[k];
        Options& o = s.options;
        o.sendScale = static_cast<std::int16_t>(100 + k);
        o.receiveScale = static_cast<std::int16_t>(200 + k);
        o.averageLastSlot = static_cast<std::int16_t>(9 + k);
        o.unitFactor = k ? 1 : 8;
        o.offsetX = static_cast<std::int16_t>(5 + k);
        o.offsetY = static_cast<std::int16_t>(-5 - k);
        o.samplingIntervalMs = 1000 + k;
        o.colours = {1 + k, 2 + k, 3 + k, 4 + k, 5 + k, 6 + k};
        s.chase = k != 0;
        s.trayIcon = k != 0;
        s.leftTw = 1500 + k * 15;
        s.topTw = 3000 + k * 15;
    }
    const std::span<const SettingKey> order(ShutdownSaveOrder);
    int turn = 0;
    for (auto _ : state) {
        const Settings& settings = sets[turn];
        turn = 1 - turn;
        if (keyByKey) {
            for (const SettingKey& key : order)
                if (ini.WriteSetting(key.section, key.key, StoredText(settings, key)) == 0) std::abort();
        } else if (!SaveSettings(ini, settings, order)) {
            std::abort();
        }
    }
}
void BM_ShutdownSaveOneReplacement(benchmark::State& state) { ShutdownSave(state, false); }
void BM_ShutdownSaveReplacementPerKey(benchmark::State& state) { ShutdownSave(state, true); }
BENCHMARK(BM_ShutdownSaveOneReplacement)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShutdownSaveReplacementPerKey)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// Collects the CPU time per iteration of each case, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median of repetitions where there are any, else the one run.
        for (const auto& r : runs)
            if (r.aggregate_name == "median" || (r.run_type == Run::RT_Iteration && !cpuNs.count(r.run_name.function_name)))
            {
                cpuNs[r.run_name.function_name] = r.GetAdjustedCPUTime();
                realNs[r.run_name.function_name] = r.GetAdjustedRealTime();
            }
    }
    std::map<std::string, double> cpuNs;
    // Wall time, for the cases that wait on the disk.
    std::map<std::string, double> realNs;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--core-ticks") {
        const long n = std::strtol(argv[2], nullptr, 10);
        CoreStrip strip;
        for (long k = 0; k < n; ++k) strip.Tick();
        std::printf("%ld core ticks\n", n);
        return 0;
    }
    if (argc == 4 && std::string_view(argv[1]) == "--sampling-ticks") {
        const std::string_view how = argv[2];
        const HistoryShare share = how == "on"                ? HistoryShare::On
                                   : how == "tooltip"         ? HistoryShare::WithTooltipLine
                                   : how == "tooltip-rebuilt" ? HistoryShare::WithTooltipLineRebuilt
                                                              : HistoryShare::Off;
        const long n = std::strtol(argv[3], nullptr, 10);
        SamplingBench bench(share);
        for (long k = 0; k < n; ++k) bench.Tick();
        std::printf("%ld sampling ticks, history %s\n", n, std::string(how).c_str());
        return 0;
    }
    if (argc == 4 && std::string_view(argv[1]) == "--placement-ticks") {
        const bool moving = std::string_view(argv[2]) == "moving";
        const long n = std::strtol(argv[3], nullptr, 10);
        PlacementBench bench(moving);
        long settled = 0;
        for (long k = 0; k < n; ++k) settled += bench.Tick();
        std::printf("%ld placement ticks (%s), %ld settled\n", n, moving ? "moving" : "steady", settled);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto reading = reporter.cpuNs.find("BM_LinuxReading");
    const auto bare = reporter.cpuNs.find("BM_BarePread");
    if (reading != reporter.cpuNs.end() && bare != reporter.cpuNs.end() && bare->second > 0)
        std::printf("ratio Linux reading / bare pread: %.2f\n", reading->second / bare->second);
    const auto normal = reporter.cpuNs.find("BM_TickThousandInterfaces");
    const auto missing = reporter.cpuNs.find("BM_TickThousandInterfacesOneMissing");
    if (normal != reporter.cpuNs.end() && missing != reporter.cpuNs.end() && normal->second > 0)
        std::printf("ratio tick with the monitored one of 1000 interfaces missing / present: %.2f\n",
                    missing->second / normal->second);
    const auto noNews = reporter.cpuNs.find("BM_TickThousandInterfacesOneMissingNoNews");
    if (normal != reporter.cpuNs.end() && noNews != reporter.cpuNs.end() && normal->second > 0)
        std::printf("ratio tick with it missing and no news of changes (looks on the back-off) / present: %.2f\n",
                    noNews->second / normal->second);
    const auto historyOff = reporter.cpuNs.find("BM_SamplingTickHistoryOff");
    const auto historyOn = reporter.cpuNs.find("BM_SamplingTickHistoryOn");
    const auto withLine = reporter.cpuNs.find("BM_SamplingTickHistoryAndTooltipLine");
    const auto withRebuiltLine = reporter.cpuNs.find("BM_SamplingTickHistoryAndTooltipLineRebuilt");
    if (historyOff != reporter.cpuNs.end() && historyOn != reporter.cpuNs.end() && historyOff->second > 0)
        std::printf("ratio sampling tick with the history / without: %.3f\n", historyOn->second / historyOff->second);
    if (historyOff != reporter.cpuNs.end() && withLine != reporter.cpuNs.end() && historyOff->second > 0)
        std::printf("ratio sampling tick with the history and the tooltip's totals line / without: %.3f\n",
                    withLine->second / historyOff->second);
    if (historyOff != reporter.cpuNs.end() && withRebuiltLine != reporter.cpuNs.end() && historyOff->second > 0)
        std::printf("ratio sampling tick with the history and the totals line built every tick / without: %.3f\n",
                    withRebuiltLine->second / historyOff->second);
    if (withLine != reporter.cpuNs.end() && withRebuiltLine != reporter.cpuNs.end() && withLine->second > 0)
        std::printf("ratio sampling tick with the totals line built every tick / kept: %.3f\n",
                    withRebuiltLine->second / withLine->second);
    const auto oneSave = reporter.realNs.find("BM_ShutdownSaveOneReplacement");
    const auto perKey = reporter.realNs.find("BM_ShutdownSaveReplacementPerKey");
    if (oneSave != reporter.realNs.end() && perKey != reporter.realNs.end() && oneSave->second > 0)
        std::printf("ratio shutdown save, a replacement per key / one replacement: %.2f\n",
                    perKey->second / oneSave->second);
    benchmark::Shutdown();
    return 0;
}
