#include "strip/form1.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "common/module1.h"
#include "settings/values.h"
#include "strip/application.h"
#include "strip/layout.h"
#include "strip/sampling.h"

namespace hemu {
namespace {

using platform::Colour;

// A key that start-up must convert but that is absent, not a number or
// outside what the program itself writes takes its first-run value.
constexpr std::int32_t kPlacementMs = 100;

Colour ColourKey(Ini& ini, const SettingKey& key) { return static_cast<Colour>(ReadOrFirstRun(ini, key)); }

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
    // Decided once: nothing writes the file before the interface choice is stored.
    const bool firstRun = !ini.SettingsFileExists();

    // 1
    ApplyScale(desc_, kStripScaleWidth, kStripScaleHeight);
    // 2
    if (!app_.Services().process.AcquireSingleInstance()) return false;
    // 3 to 5
    PrevInOctets = 0;
    PrevOutOctets = 0;
    // assign() rather than "= \"0\"": g++ 12 at -O3 warns falsely (restrict)
    // on a short literal assigned over a longer string.
    Element("Label1").text.assign(1, '0');
    Element("Label2").text.assign(1, '0');
    SamplingBusy = 0;
    Placement.PlacementBusy = 0;

    // 6; referring to the tray mark loads `menu`.
    auto& menu = app_.Menu().mnuFILE;
    auto& tasDis = *menu.Find("TasDis");
    auto& winCha = *menu.Find("WinCha");
    if (firstRun) {
        timer2_->SetInterval(static_cast<std::int32_t>(keys::Time2.firstRun));
        vars.SoeAve = static_cast<std::int16_t>(keys::SoeAve.firstRun);
        vars.sendVol = static_cast<std::int16_t>(keys::SendVol.firstRun);
        vars.receVol = static_cast<std::int16_t>(keys::ReceVol.firstRun);
        tasDis.checked = false;
    } else {
        vars.sendVol = ReadInt16(ini, keys::SendVol);
        vars.receVol = ReadInt16(ini, keys::ReceVol);
        timer2_->SetInterval(ReadInt32(ini, keys::Time2));
        tasDis.checked = ReadOrFirstRun(ini, keys::TaskDisp) != 0;
        vars.SoeAve = ReadInt16(ini, keys::SoeAve);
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
    if (const auto t1 = ReadNumber(ini, keys::Time1)) {
        timer1_->SetInterval(static_cast<std::int32_t>(*t1 < 0 ? 0 : *t1));
        const auto x = ReadNumber(ini, keys::CdX);
        const auto y = ReadNumber(ini, keys::CdY);
        Move(x ? static_cast<double>(*x) : desc_.leftTw, y ? static_cast<double>(*y) : desc_.topTw);
        if (timer1_->Interval() < 1) {
            winCha.checked = false;
            timer1_->SetInterval(kPlacementMs);
        } else {
            winCha.checked = true;
        }
    }

    // 13
    if (tasDis.checked) app_.Tray().AddTrayIcon(*window_);
    // 14, 15
    Element("Image1").pointer = platform::Pointer::Crosshair;
    window_->Refresh();
    window_->MakeTopmost();

    // 16, 17
    vars.xx = 0;
    vars.yy = 0;
    if (!ini.ReadSetting(keys::Xx.section, keys::Xx.key).empty()) {
        vars.xx = ReadInt16(ini, keys::Xx);
        vars.yy = ReadInt16(ini, keys::Yy);
    }
    // Only kilobytes (1) and kilobits (8) exist; any other stored factor
    // counts as kilobits, as the options dialog shows it.
    vars.bps = ReadInt16(ini, keys::Bps);

    // 18 to 21
    LoadSources(firstRun);
    // The tick writes these on every sample; the element list is fixed by
    // now, so look them up once.
    shown_ = {&Element("Label1"), &Element("Label2"), &Element("Label3"), &Element("Label4"),
              &Element("Shape1"), &Element("Shape2"), &Element("Shape5"), &Element("Shape6"),
              &Element("Shape9"), &Element("Shape10"), &Element("Shape11"), &Element("Line1"),
              &Element("Line2"), &Element("Line7")};
    loaded_ = true;
    return true;
}

void Form1::LoadColours(bool firstRun) {
    auto& ini = app_.Settings();
    // A "base" that is absent or not a colour gives the whole first-run set.
    const auto base = firstRun ? std::nullopt : ReadNumber(ini, keys::Base);
    auto colour = [&](const SettingKey& key) {
        return base ? ColourKey(ini, key) : static_cast<Colour>(key.firstRun);
    };
    ApplyColours(base ? static_cast<Colour>(*base) : static_cast<Colour>(keys::Base.firstRun),
                 colour(keys::Send), colour(keys::Rece), colour(keys::Cpu), colour(keys::Mem), colour(keys::Text));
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

void Form1::LoadSources(bool firstRun) {
    auto& ini = app_.Settings();
    auto& chooser = app_.Chooser();
    // 18
    LoadInterfaceList(app_.Services().interfaces, Interfaces, chooser);
    // 19
    const auto rows = static_cast<std::int64_t>(Interfaces.size());
    if (firstRun) {
        // The list has just picked the first Ethernet row. Position 0 is most
        // often the loopback, which would show a quiet strip to a new user,
        // so it is only the choice when there is no Ethernet row.
        if (chooser.ListIndex() < 0) chooser.SetListIndex(0);
    } else if (const auto stored = ParseWholeNumber(ini.ReadSetting("Check", "InterFace"));
               stored && *stored >= 0 && *stored < rows) {
        chooser.SetListIndex(static_cast<std::int16_t>(*stored));
    }
    // 20
    ini.WriteSetting("Check", "InterFace", BlankSigned(chooser.ListIndex()));
    // 21
    CpuMeter = std::make_unique<CPULoad>(app_.Services().cpu);
}

void Form1::OnMouseDown(const std::string& element, platform::MouseButton button) {
    if (element != "Image1" || !loaded_) return;
    if (button == platform::MouseButton::Left) {
        window_->BeginDrag();
    } else if (button == platform::MouseButton::Right) {
        app_.ShowPopupMenu();
    }
}

void Form1::OnDblClick(const std::string& element) {
    if (element == "Image1" && loaded_) app_.End();
}

bool Form1::OnQueryUnload(platform::CloseReason) {
    // The strip always closes, and never alone: the chooser, the dialog and
    // the tray icon go with it, as on End.
    if (loaded_) app_.End();
    return true;
}

void Form1::SaveSettings() {
    auto& ini = app_.Settings();
    auto& vars = app_.Vars();
    const auto& menu = app_.Menu().mnuFILE;
    auto checked = [&](const char* entry) {
        const auto* e = menu.Find(entry);
        return e && e->checked;
    };
    auto put = [&](const SettingKey& key, const std::string& value) { ini.WriteSetting(key.section, key.key, value); };
    // The position as the single-precision number the window system keeps.
    put(keys::CdX, BlankSigned(static_cast<double>(static_cast<float>(desc_.leftTw))));
    put(keys::CdY, BlankSigned(static_cast<double>(static_cast<float>(desc_.topTw))));
    put(keys::Time1, ChaseFlag(checked("WinCha")));
    put(keys::Time2, BlankSigned(timer2_->Interval()));
    put(keys::TaskDisp, Flag(checked("TasDis")));
    put(keys::SendVol, BlankSigned(vars.sendVol));
    put(keys::ReceVol, BlankSigned(vars.receVol));
    put(keys::SoeAve, BlankSigned(vars.SoeAve));
    put(keys::Xx, BlankSigned(vars.xx));
    put(keys::Yy, BlankSigned(vars.yy));
    put(keys::Bps, BlankSigned(vars.bps));
    put(keys::Base, BlankSigned(desc_.background));
    put(keys::Send, BlankSigned(Element("Shape1").colour));
    put(keys::Rece, BlankSigned(Element("Shape2").colour));
    put(keys::Cpu, BlankSigned(Element("Shape10").colour));
    put(keys::Text, BlankSigned(Element("Label1").colour));
    put(keys::Mem, BlankSigned(Element("Shape9").colour));
}

void Form1::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    SaveSettings();
    app_.Tray().RemoveTrayIcon(*window_);
    app_.UnloadMenu();
    timer1_->SetInterval(0);
    timer2_->SetInterval(0);
    window_->Destroy();
}

// Send and receive rates of the selected interface since the last reading
// of that same interface. A reading with nothing to compare with (the first
// one, a new interface, the one after a failure) only becomes the baseline.
void Form1::ReadInterface(float& sendRate, float& receiveRate) {
    sendRate = 0;
    receiveRate = 0;
    const std::int16_t position = app_.Chooser().ListIndex();
    if (position < 0 || static_cast<std::size_t>(position) >= Interfaces.size()) {
        haveBaseline_ = false;
        return;
    }
    const std::uint32_t ifIndex = Interfaces[static_cast<std::size_t>(position)].DwIndex();
    const auto reading = ReadIfEntry(app_.Services().interfaces, ifIndex);
    const std::int64_t now = app_.Services().readings.MonotonicMicros();
    const auto in = reading.row.DwInOctets();
    const auto out = reading.row.DwOutOctets();
    if (!reading.Ok()) {
        haveBaseline_ = false;
        PrevInOctets = 0;
        PrevOutOctets = 0;
        return;
    }
    if (haveBaseline_ && baselineIfIndex_ == ifIndex && baselinePosition_ == position) {
        const double elapsedMs = static_cast<double>(now - baselineMicros_) / 1000.0;
        sendRate = sampling::Rate(out, static_cast<std::uint32_t>(PrevOutOctets), elapsedMs);
        receiveRate = sampling::Rate(in, static_cast<std::uint32_t>(PrevInOctets), elapsedMs);
    }
    haveBaseline_ = true;
    baselineIfIndex_ = ifIndex;
    baselinePosition_ = position;
    baselineMicros_ = now;
    PrevOutOctets = static_cast<std::int32_t>(out);
    PrevInOctets = static_cast<std::int32_t>(in);
}

void Form1::Timer1Tick() {
    if (!loaded_) return;
    const auto& menu = app_.Menu().mnuFILE;
    const auto* winCha = menu.Find("WinCha");
    auto& toolkit = app_.Services().toolkit;
    const bool settled =
        PlacementTick(Placement, {app_.Services().desktop, *window_, desc_, winCha && winCha->checked, app_.Vars().xx,
                                  app_.Vars().yy, toolkit.TwipsPerPixelX(), toolkit.TwipsPerPixelY()});
    if (settled) timer1_->Settle();
}

void Form1::Timer2Tick() {
    if (!loaded_ || SamplingBusy == -1) return;
    SamplingBusy = -1;
    auto& vars = app_.Vars();
    auto& h = app_.Averages();
    auto& readings = app_.Services().readings;

    const std::int32_t memory = readings.MemoryLoad();
    ReadInterface(SendRate, ReceiveRate);
    if (SendRate > sampling::kRateLimit || ReceiveRate > sampling::kRateLimit) {
        SendRate = 0;
        ReceiveRate = 0;
    }
    const char mark = readings.DecimalMark();
    auto show = [&](platform::Element* label, float& rate) {
        const float v = static_cast<float>(vars.bps) * rate;
        if (!(v > 0)) rate = 0;
        (*label).text = sampling::RateText(v, mark);
    };
    show(shown_.Label1, SendRate);
    show(shown_.Label2, ReceiveRate);

    const auto p = static_cast<std::size_t>(h.pos);
    h.send[p] = sampling::GaugeWidth(vars.sendVol, SendRate);
    h.receive[p] = sampling::GaugeWidth(vars.receVol, ReceiveRate);
    if (h.send[p] == 1 || (SendRate > 0 && SendRate < 1)) h.send[p] = 2;
    shown_.Shape1->width = h.send[p];
    if (h.receive[p] == 1) h.receive[p] = 2;
    shown_.Shape2->width = h.receive[p];

    CpuMeter->CollectCPUData();
    const auto cpu = static_cast<std::int16_t>(CpuMeter->GetMachineUsage());
    shown_.Label4->text = std::to_string(cpu) + "%";
    h.cpu[p] = sampling::CpuWidth(cpu);
    shown_.Shape10->width = h.cpu[p];

    const std::size_t q = p == 0 ? h.send.size() - 1 : p - 1;
    shown_.Shape5->width = h.send[q];
    shown_.Shape6->width = h.receive[q];
    shown_.Shape11->width = h.cpu[q];

    shown_.Label3->text = std::to_string(memory) + "%";
    shown_.Shape9->width = sampling::MemoryWidth(memory);

    h.sendSum += h.send[p];
    h.receiveSum += h.receive[p];
    h.cpuSum += h.cpu[p];

    const auto n = static_cast<std::int32_t>(h.send.size());
    auto place = [](platform::Element* line, double x) {
        line->x1 = x;
        line->x2 = x;
    };
    place(shown_.Line1, sampling::MeanWidth(h.sendSum, n) + 62);
    place(shown_.Line2, sampling::MeanWidth(h.receiveSum, n) + 62);
    place(shown_.Line7, static_cast<double>(h.cpuSum) / n > 15 ? 37 : sampling::MeanWidth(h.cpuSum, n) + 22);

    h.pos = static_cast<std::int16_t>(p + 1 < h.send.size() ? p + 1 : 0);
    const auto next = static_cast<std::size_t>(h.pos);
    h.sendSum -= h.send[next];
    h.receiveSum -= h.receive[next];
    h.cpuSum -= h.cpu[next];

    window_->Refresh();
    SamplingBusy = 0;
}

}  // namespace hemu
