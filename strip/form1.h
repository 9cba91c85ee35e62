#pragma once
#include <cstdint>
#include <memory>

#include <vector>

#include "platform/platform.h"
#include "sources/cpu_load.h"
#include "sources/if_table.h"
#include "strip/history.h"
#include "strip/placement.h"

namespace hemu {

class Application;

// The strip: the program's main window.
class Form1 : public platform::WindowEvents {
public:
    explicit Form1(Application& app);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // The Load event: the start-up sequence. Returns false when another copy
    // of the program is running; this copy must then end at once without
    // showing or writing anything.
    bool Load();

    platform::WindowDesc& Desc() { return desc_; }
    const platform::WindowDesc& Desc() const { return desc_; }
    platform::Window& Window() { return *window_; }
    platform::Timer& Timer1() { return *timer1_; }
    platform::Timer& Timer2() { return *timer2_; }
    platform::Element& Element(const char* name);

    // Sampling fields.
    std::int32_t PrevInOctets = 0;
    std::int32_t PrevOutOctets = 0;
    float SendRate = 0;
    float ReceiveRate = 0;
    std::int16_t SamplingBusy = 0;
    std::unique_ptr<CPULoad> CpuMeter;
    // The machine's interface rows; line k of the chooser names row k.
    std::vector<IfRow> Interfaces;
    // Placement fields.
    PlacementFields Placement;

    // Colours the strip from the background, bar and text colours by the
    // colour rules (derived edge, box and previous-sample shades).
    void ApplyColours(platform::Colour background, platform::Colour send, platform::Colour receive,
                      platform::Colour cpu, platform::Colour memory, platform::Colour text);

    void OnMouseDown(const std::string& element, platform::MouseButton button) override;
    void OnDblClick(const std::string& element) override;
    // A close request from outside (another program, the window manager)
    // ends the program as End does.
    bool OnQueryUnload(platform::CloseReason reason) override;

    // Unloads the strip: stores the settings, takes the tray icon away,
    // unloads `menu`, stops both timers and destroys the window. Once only.
    void Unload();
    bool Loaded() const { return loaded_; }
    // The seventeen writes of the shutdown, in their order and forms.
    void SaveSettings();

private:
    void Timer1Tick();
    void ReadInterface(float& sendRate, float& receiveRate);
    void Timer2Tick();
    void LoadColours(bool firstRun);
    // The interface list, the chosen interface and the CPU meter.
    void LoadSources(bool firstRun);
    void Move(double leftTw, double topTw);

    Application& app_;
    platform::WindowDesc desc_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<platform::Timer> timer1_;
    std::unique_ptr<platform::Timer> timer2_;
    bool loaded_ = false;
    struct ShownElements {
        platform::Element *Label1, *Label2, *Label3, *Label4;
        platform::Element *Shape1, *Shape2, *Shape5, *Shape6, *Shape9, *Shape10, *Shape11;
        platform::Element *Line1, *Line2, *Line7;
    };
    ShownElements shown_{};
    // The reading the next rates are measured from: which row, and when.
    bool haveBaseline_ = false;
    std::uint32_t baselineIfIndex_ = 0;
    std::int16_t baselinePosition_ = -1;
    std::int64_t baselineMicros_ = 0;
};

}  // namespace hemu
