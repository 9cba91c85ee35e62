#pragma once
// The strip: the program's main window. It draws what the sampling state
// and the settings say, and reports the grip's mouse and close requests; it
// holds no state of the program's own.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/toolkit.h"
#include "settings/settings.h"

namespace hemu {

// What the strip shows after a sample: the four numbers, the bar widths and
// the average marks, in the strip's drawing units.
struct StripReadout {
    std::string memoryText, cpuText, sendText, receiveText;
    std::int16_t memoryBar = 0;
    std::int16_t cpuBar = 0, cpuPrevious = 0;
    std::int16_t sendBar = 0, sendPrevious = 0;
    std::int16_t receiveBar = 0, receivePrevious = 0;
    // The x of each average mark.
    double cpuAverage = 0, sendAverage = 0, receiveAverage = 0;
};

class StripEvents {
public:
    virtual ~StripEvents() = default;
    virtual void OnGripRightPress() = 0;
    virtual void OnGripDoubleClick() = 0;
    // Another program or the window manager asks the strip to close.
    virtual void OnStripCloseRequest() = 0;
    // The user has begun to move the strip by its grip.
    virtual void OnStripDragged() {}
    // The window system moved the strip (a drag by its grip, the window
    // manager) to this place, in twips.
    virtual void OnStripMoved(double /*leftTw*/, double /*topTw*/) {}
    // A drag by the grip is over; the window manager's last move of it may
    // still follow.
    virtual void OnStripDragEnded() {}
};

class StripWindow : public platform::WindowEvents {
public:
    StripWindow(platform::Toolkit& toolkit, StripEvents& events);
    ~StripWindow() override;
    StripWindow(const StripWindow&) = delete;
    StripWindow& operator=(const StripWindow&) = delete;

    // From here on the elements are in the strip's drawing units.
    void UseDrawingScale();
    // Colours the strip from the settings by the colour rules (derived
    // edge, box and previous-sample shades) and redraws it.
    void ApplyColours(const StripColours& colours);
    // The rate numbers a strip shows before its first sample.
    void ShowNoRates();
    // `readings` is the same in words, for assistive technology.
    void ShowReadout(const StripReadout& readout, const std::string& readings);
    void SetGripPointer();

    void Move(double leftTw, double topTw);
    double LeftTw() const { return desc_.leftTw; }
    double TopTw() const { return desc_.topTw; }

    // Destroys the window; once only.
    void Destroy();

    platform::WindowDesc& Desc() { return desc_; }
    const platform::WindowDesc& Desc() const { return desc_; }
    platform::Window& Window() { return *window_; }
    platform::Element& Element(const char* name);

    void OnMouseDown(const std::string& element, platform::MouseButton button) override;
    void OnDblClick(const std::string& element) override;
    // The strip always closes, and never alone: see StripEvents.
    bool OnQueryUnload(platform::CloseReason reason) override;
    void OnMoved(double leftTw, double topTw) override;
    void OnDragEnded() override;

private:
    StripEvents& events_;
    platform::WindowDesc desc_;
    std::unique_ptr<platform::Window> window_;
    bool destroyed_ = false;
    // The elements a sample writes, looked up once: the list is fixed.
    struct SampledElements {
        platform::Element *memoryText, *cpuText, *sendText, *receiveText;
        platform::Element *memoryBar, *cpuBar, *cpuPrevious, *sendBar, *sendPrevious, *receiveBar,
            *receivePrevious;
        platform::Element *cpuAverage, *sendAverage, *receiveAverage;
    };
    SampledElements sampled_{};
};

}  // namespace hemu
