// Runs the real start-up and sampling cycle on the real Linux readings with
// no window, and prints what the strip would show, one JSON object a tick.
//   hemu-sampler [--ticks N] [--settings DIR] [--interface NAME]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/application.h"
#include "platform/linux/linux_machine.h"
#include "tests/tools/headless_toolkit.h"

namespace {

// A tool may run beside the program itself, so it takes no lock.
class AnyProcess : public hemu::platform::Process {
public:
    bool AcquireSingleInstance() override { return true; }
};

class NoShell : public hemu::platform::Shell {
public:
    bool ShowTrayIcon(hemu::platform::Window&, const std::string&) override { return false; }
    bool HideTrayIcon(hemu::platform::Window&) override { return false; }
    bool SetTrayTooltip(hemu::platform::Window&, const std::string&) override { return false; }
    void SetTrayRightPressHandler(std::function<void()>) override {}
    void BringToFront(hemu::platform::Window&) override {}
};

// No screen: no screen saver, no pointer, no active window to follow.
class NoDesktop : public hemu::platform::Desktop {
public:
    bool ScreenSaverRunning() override { return false; }
    hemu::platform::PixelRect WorkArea() override { return {0, 0, 1024, 768}; }
    std::vector<hemu::platform::Monitor> Monitors() override { return {}; }
    hemu::platform::Monitor MonitorOf(hemu::platform::WindowHandle) override {
        return {{0, 0, 1024, 768}, {0, 0, 1024, 768}};
    }
    hemu::platform::PixelPoint CursorPos() override { return {-1000, -1000}; }
    hemu::platform::WindowHandle ForegroundWindow() override { return 0; }
    hemu::platform::WindowHandle Parent(hemu::platform::WindowHandle) override { return 0; }
    hemu::platform::ShellPart ShellPartOf(hemu::platform::WindowHandle) override {
        return hemu::platform::ShellPart::Other;
    }
    std::optional<hemu::platform::WindowPlacement> PlacementOf(hemu::platform::WindowHandle) override {
        return std::nullopt;
    }
    double CaptionHeight() override { return 19; }
    hemu::platform::WindowHandle HandleOf(hemu::platform::Window&) override { return 0; }
};

class NoDialogs : public hemu::platform::Dialogs {
public:
    std::int64_t ChooseColour(hemu::platform::Window&, hemu::platform::Colour,
                              std::span<const hemu::platform::Colour>) override {
        return -1;
    }
    bool UserInterfaceIsJapanese() override { return false; }
};

// Never asked: the sampler shows no menu.
class NoAutostart : public hemu::platform::Autostart {
public:
    bool Enabled() override { return false; }
    std::string Enable() override { return "no session to start from"; }
    std::string Disable() override { return {}; }
};

std::string Json(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // The escape takes six characters and the closing null a seventh.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Number(double v) {
    char buf[64];
    // Nine significant digits are enough to read a float back exactly.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

int Usage() {
    std::fprintf(stderr, "usage: hemu-sampler [--ticks N] [--settings DIR] [--interface NAME]\n");
    // Returned as the exit status, which tells a wrong command line (2) from a failed run (1).
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long ticks = 5;
    std::string folder, interfaceName;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return Usage();
        if (arg == "--ticks") {
            char* end = nullptr;
            ticks = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || ticks < 1) return Usage();
        } else if (arg == "--settings") {
            folder = argv[++i];
        } else if (arg == "--interface") {
            interfaceName = argv[++i];
        } else {
            return Usage();
        }
    }
    bool temporary = false;
    if (folder.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hemu-sampler-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        folder = tmpl;
        temporary = true;
    }

    hemu::headless::HeadlessToolkit toolkit;
    NoShell shell;
    // JSON readers expect a point, whatever the locale.
    hemu::posix::LinuxMachine machine('.', folder);
    AnyProcess process;
    NoDesktop desktop;
    NoDialogs dialogs;
    NoAutostart autostart;
    int status = 0;
    {
        hemu::Application app({toolkit, shell, machine.files, process, machine.readings, machine.cpu,
                               machine.interfaces, desktop, dialogs, autostart});
        if (!app.Start()) return 1;
        if (!interfaceName.empty()) {
            const auto k = hemu::FindInterfaceByName(app.Sampling().interfaces, interfaceName);
            if (k < 0) {
                std::fprintf(stderr, "hemu-sampler: no interface named %s\n", interfaceName.c_str());
                return 1;
            }
            app.SelectInterface(k);
        }

        long tick = 0;
        status = toolkit.Run([&](hemu::platform::Timer& timer) {
            if (&timer != &app.SamplingTimer()) return;
            ++tick;
            const auto& sampling = app.Sampling();
            const auto& r = sampling.readout;
            std::string out = "{\"tick\":" + std::to_string(tick);
            auto text = [&](const char* key, const std::string& value) {
                out += ",\"" + std::string(key) + "\":" + Json(value);
            };
            auto number = [&](const char* key, double value) {
                out += ",\"" + std::string(key) + "\":" + Number(value);
            };
            text("memoryText", r.memoryText);
            text("cpuText", r.cpuText);
            text("sendText", r.sendText);
            text("receiveText", r.receiveText);
            number("memoryBar", r.memoryBar);
            number("cpuBar", r.cpuBar);
            number("sendBar", r.sendBar);
            number("receiveBar", r.receiveBar);
            number("cpuPrevious", r.cpuPrevious);
            number("sendPrevious", r.sendPrevious);
            number("receivePrevious", r.receivePrevious);
            number("cpuAverage", r.cpuAverage);
            number("sendAverage", r.sendAverage);
            number("receiveAverage", r.receiveAverage);
            number("sendRate", sampling.sendRate);
            number("receiveRate", sampling.receiveRate);
            // The name shown, "" while the monitored interface is gone.
            const bool present = app.CurrentSettings().interfacePosition >= 0 && !app.InterfaceMissing();
            text("interface", present ? app.CurrentSettings().interfaceName : std::string());
            text("lookingFor", app.InterfaceMissing() ? app.CurrentSettings().interfaceName : std::string());
            // The sampling clock right after the tick, so a reader can tell
            // the span each rate covers.
            out += ",\"micros\":" + std::to_string(machine.readings.MonotonicMicros()) + "}\n";
            std::fputs(out.c_str(), stdout);
            std::fflush(stdout);
            if (tick >= ticks) toolkit.Quit(0);
        });
    }
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    return status;
}
