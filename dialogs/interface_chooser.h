#pragma once
// The interface chooser: a list of the machine's interfaces, one line per
// interface table row. It shows the application's choice and reports the
// user's; the window stays loaded, hidden, for the whole run.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/toolkit.h"
#include "sources/if_table.h"

namespace hemu {

class ChooserEvents {
public:
    virtual ~ChooserEvents() = default;
    // The user picked another line.
    virtual void OnInterfaceSelected(std::int16_t position) = 0;
    // OK, the title-bar close or the program's end: the choice is to be kept.
    virtual void OnChooserClosed() = 0;
};

// The chooser as designed.
platform::WindowDesc MakeChooserDesc();

class InterfaceChooser : public platform::WindowEvents, public ChooserList {
public:
    InterfaceChooser(platform::Toolkit& toolkit, ChooserEvents& events);
    ~InterfaceChooser() override;
    InterfaceChooser(const InterfaceChooser&) = delete;
    InterfaceChooser& operator=(const InterfaceChooser&) = delete;

    // The list, as LoadInterfaceList fills it. A position outside the list
    // selects nothing.
    void Clear() override;
    void AddItem(const std::string& line) override;
    void SetListIndex(std::int16_t position) override;
    std::int16_t ListIndex() const;
    std::int16_t ListCount() const;
    // The text of line `position`; empty outside the list.
    std::string LineText(std::int16_t position) const;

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
    const platform::Control& List() const;

    ChooserEvents& events_;
    platform::WindowDesc desc_;
    std::unique_ptr<platform::Window> window_;
};

}  // namespace hemu
