#include "strip/form1.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "common/module1.h"
#include "settings/values.h"
#include "strip/application.h"
#include "strip/layout.h"

namespace hemu {
namespace {

using platform::Colour;
using platform::Rgb;

// First-run values. A key that start-up must convert but that is absent,
// not a number or outside what the program itself writes takes these too.
constexpr std::int32_t kFirstRunTime2 = 1000;
constexpr std::int16_t kFirstRunSoeAve = 20;
constexpr std::int16_t kFirstRunVol = 10;
constexpr std::int32_t kPlacementMs = 100;
constexpr Colour kBase = Rgb(0, 0, 255);
constexpr Colour kSend = Rgb(255, 0, 255);
constexpr Colour kReceive = Rgb(0, 255, 255);
constexpr Colour kCpu = Rgb(0, 255, 0);
constexpr Colour kMemory = Rgb(255, 255, 0);
constexpr Colour kText = Rgb(255, 255, 255);
constexpr std::int64_t kMaxColour = 16777215;

// The key's number when it holds one within [lo, hi].
std::optional<std::int64_t> Ranged(Ini& ini, const char* section, const char* key, std::int64_t lo,
                                   std::int64_t hi) {
    const auto v = ParseWholeNumber(ini.ReadSetting(section, key));
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

std::int16_t Ranged16(Ini& ini, const char* section, const char* key, std::int16_t lo, std::int16_t hi,
                      std::int16_t fallback) {
    const auto v = Ranged(ini, section, key, lo, hi);
    return v ? static_cast<std::int16_t>(*v) : fallback;
}

Colour ColourKey(Ini& ini, const char* key, Colour fallback) {
    const auto v = Ranged(ini, "Color", key, 0, kMaxColour);
    return v ? static_cast<Colour>(*v) : fallback;
}

}  // namespace

Form1::Form1(Application& app) : app_(app), desc_(MakeStripDesc()) {
    auto& toolkit = app_.Services().toolkit;
    window_ = toolkit.CreateWindow(desc_, *this);
    // Both timers exist with the strip; the event loop delivers their ticks
    // only after Load has returned.
    timer2_ = toolkit.CreateTimer([this] { Timer2Tick(); });
    timer2_->SetInterval(1000);
    timer1_ = toolkit.CreateTimer([this] { Timer1Tick(); });
    timer1_->SetInterval(300);
}

Form1::~Form1() = default;

platform::Element& Form1::Element(const char* name) {
    auto* e = desc_.Find(name);
    if (!e) throw std::logic_error(std::string("strip has no element ") + name);
    return *e;
}

void Form1::Move(double leftTw, double topTw) {
    desc_.leftTw = leftTw;
    desc_.topTw = topTw;
    window_->Move(leftTw, topTw);
}

bool Form1::Load() {
    auto& ini = app_.Settings();
    auto& vars = app_.Vars();
    auto& files = app_.Services().files;
    // Decided once: nothing writes the file before the interface choice is stored.
    const bool firstRun = !files.FileExists(ini.SettingsFilePath() + "Hemu.ini");

    // 1
    ApplyScale(desc_, kStripScaleWidth, kStripScaleHeight);
    // 2
    if (!app_.Services().process.AcquireSingleInstance()) return false;
    // 3 to 5
    PrevInOctets = 0;
    PrevOutOctets = 0;
    Element("Label1").text = "0";
    Element("Label2").text = "0";
    SamplingBusy = 0;
    PlacementBusy = 0;

    // 6; referring to the tray mark loads `menu`.
    auto& menu = app_.Menu().mnuFILE;
    auto& tasDis = *menu.Find("TasDis");
    auto& winCha = *menu.Find("WinCha");
    if (firstRun) {
        timer2_->SetInterval(kFirstRunTime2);
        vars.SoeAve = kFirstRunSoeAve;
        vars.sendVol = kFirstRunVol;
        vars.receVol = kFirstRunVol;
        tasDis.checked = false;
    } else {
        vars.sendVol = Ranged16(ini, "ComRange", "sendVol", 10, 1000, kFirstRunVol);
        vars.receVol = Ranged16(ini, "ComRange", "receVol", 10, 1000, kFirstRunVol);
        const auto t2 = Ranged(ini, "TimeInterval", "Time2", 1, 3600000);
        timer2_->SetInterval(t2 ? static_cast<std::int32_t>(*t2) : kFirstRunTime2);
        const auto tray = ParseWholeNumber(ini.ReadSetting("Check", "TaskDisp"));
        tasDis.checked = tray.has_value() && *tray != 0;
        vars.SoeAve = Ranged16(ini, "Check", "SoeAve", 1, 59, kFirstRunSoeAve);
    }

    // 7 to 9
    window_->Hide();
    LoadColours(firstRun);
    window_->Show();

    // 10
    app_.Averages().Reset(vars.SoeAve);

    // 11, 12
    timer1_->SetInterval(kPlacementMs);
    winCha.checked = true;
    // A "Time1" that is not a number counts as absent: following on, the
    // design place kept.
    if (const auto t1 = Ranged(ini, "TimeInterval", "Time1", INT32_MIN, INT32_MAX)) {
        timer1_->SetInterval(static_cast<std::int32_t>(*t1 < 0 ? 0 : *t1));
        const auto x = Ranged(ini, "Coord", "cd-x", INT32_MIN, INT32_MAX);
        const auto y = Ranged(ini, "Coord", "cd-y", INT32_MIN, INT32_MAX);
        Move(x ? static_cast<double>(*x) : desc_.leftTw, y ? static_cast<double>(*y) : desc_.topTw);
        if (timer1_->Interval() < 1) {
            winCha.checked = false;
            timer1_->SetInterval(kPlacementMs);
        } else {
            winCha.checked = true;
        }
    }

    // 13
    if (tasDis.checked) app_.Services().shell.AddTrayIcon(*window_, "Hemu");
    // 14, 15
    Element("Image1").pointer = platform::Pointer::Crosshair;
    window_->Refresh();
    window_->MakeTopmost();

    // 16, 17
    vars.xx = 0;
    vars.yy = 0;
    if (!ini.ReadSetting("Coord", "xx").empty()) {
        vars.xx = Ranged16(ini, "Coord", "xx", -100, 100, 0);
        vars.yy = Ranged16(ini, "Coord", "yy", -100, 100, 0);
    }
    vars.bps = 1;
    if (const auto b = ParseWholeNumber(ini.ReadSetting("Check", "bps"))) {
        // Only kilobytes (1) and kilobits (8) exist; the options dialog shows
        // any other factor as kilobits.
        vars.bps = *b == 1 ? 1 : 8;
    }

    // 18 to 21
    LoadSources(firstRun);
    loaded_ = true;
    return true;
}

void Form1::LoadColours(bool firstRun) {
    auto& ini = app_.Settings();
    // A "base" that is absent or not a colour gives the whole first-run set.
    const auto base = firstRun ? std::nullopt : Ranged(ini, "Color", "base", 0, kMaxColour);
    if (!base) {
        ApplyColours(kBase, kSend, kReceive, kCpu, kMemory, kText);
        return;
    }
    ApplyColours(static_cast<Colour>(*base), ColourKey(ini, "send", kSend), ColourKey(ini, "rece", kReceive),
                 ColourKey(ini, "cpu", kCpu), ColourKey(ini, "mem", kMemory), ColourKey(ini, "text", kText));
}

void Form1::ApplyColours(Colour background, Colour send, Colour receive, Colour cpu, Colour memory,
                         Colour text) {
    desc_.background = background;
    const Colour light = ShadeColor(background, 2, 2);
    const Colour dark = ShadeColor(background, 2, 1);
    Element("Line5").colour = light;
    Element("Line6").colour = light;
    Element("Line3").colour = dark;
    Element("Line4").colour = dark;
    for (const char* box : {"Shape3", "Shape4", "Shape7", "Shape8"}) Element(box).colour = dark;
    Element("Shape1").colour = send;
    Element("Shape5").colour = ShadeColor(send, 2, 1);
    Element("Shape2").colour = receive;
    Element("Shape6").colour = ShadeColor(receive, 2, 1);
    Element("Shape10").colour = cpu;
    Element("Shape11").colour = ShadeColor(cpu, 2, 1);
    Element("Shape9").colour = memory;
    for (const char* label : {"Label1", "Label2", "Label3", "Label4"}) Element(label).colour = text;
    window_->Refresh();
}

void Form1::LoadSources(bool /*firstRun*/) {
    // The interface list, the stored interface choice and the CPU meter
    // join here once their sources exist.
}

void Form1::Timer1Tick() {
    if (!loaded_) return;
}

void Form1::Timer2Tick() {
    if (!loaded_) return;
}

}  // namespace hemu
