#pragma once
// The interface chooser: a list of the machine's interfaces, one line per
// interface. It shows the lines and the choice the application gives it and
// reports the user's pick; the window stays loaded, hidden, for the whole run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace hemu {

class ChooserEvents {
public:
    virtual ~ChooserEvents() = default;
    // The user picked line `position` (-1: none).
    virtual void OnInterfaceSelected(std::int16_t position) = 0;
    // OK, the title-bar close or the program's end: the choice is to be kept.
    virtual void OnChooserClosed() = 0;
};

// The chooser as designed.
platform::WindowDesc MakeChooserDesc();

class InterfaceChooser : public platform::WindowEvents {
public:
    InterfaceChooser(platform::Toolkit& toolkit, ChooserEvents& events);
    ~InterfaceChooser() override;
    InterfaceChooser(const InterfaceChooser&) = delete;
    InterfaceChooser& operator=(const InterfaceChooser&) = delete;

    // Shows `lines` with line `position` selected; none when the position
    // is outside them.
    void Render(const std::vector<std::string>& lines, std::int16_t position);

    // Places the window (twips, no correction) and shows it.
    void ShowAt(double leftTw, double topTw);
    void Hide();
    // Unloads the window at the program's end; the choice is reported once more.
    void Unload(platform::CloseReason reason);

    platform::WindowDesc& Desc() { return desc_; }
    platform::Window& Window() { return *window_; }

    void OnClick(const std::string& control) override;
    void OnChange(const std::string& control) override;
    bool OnQueryUnload(platform::CloseReason reason) override;

private:
    platform::Control& List();

    ChooserEvents& events_;
    platform::WindowDesc desc_;
    std::unique_ptr<platform::Window> window_;
};

}  // namespace hemu
