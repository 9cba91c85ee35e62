#pragma once
// The interface chooser. Its list's selected position is the program's only
// record of the monitored interface, so the window stays loaded, hidden,
// for the whole run.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "settings/ini.h"
#include "sources/if_table.h"

namespace hemu {

class Form3 : public platform::WindowEvents, public ChooserList {
public:
    Form3(platform::Toolkit& toolkit, Ini& ini);
    ~Form3() override;
    Form3(const Form3&) = delete;
    Form3& operator=(const Form3&) = delete;

    // The list, as LoadInterfaceList fills it.
    void Clear() override;
    void AddItem(const std::string& line) override;
    void SetListIndex(std::int16_t position) override;
    std::int16_t ListIndex() const;
    std::int16_t ListCount() const;

    // Places the window (twips, no correction) and shows it.
    void ShowAt(double leftTw, double topTw);
    void Hide();
    // Unloads the window at the program's end; stores the choice once more.
    void Unload(platform::CloseReason reason);

    platform::WindowDesc& Desc() { return desc_; }
    platform::Window& Window() { return *window_; }

    void OnClick(const std::string& control) override;
    bool OnQueryUnload(platform::CloseReason reason) override;

private:
    void StoreChoice();
    platform::Control& List();
    const platform::Control& List() const;

    Ini& ini_;
    platform::WindowDesc desc_;
    std::unique_ptr<platform::Window> window_;
};

// The chooser as designed.
platform::WindowDesc MakeChooserDesc();

}  // namespace hemu
