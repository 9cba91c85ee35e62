#pragma once
// The about box: modeless, made afresh each time it is shown, and the one
// window that outlives the End command.
#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit.h"

namespace hemu {

platform::WindowDesc MakeAboutBoxDesc(const std::string& address);

class AboutBox : public platform::WindowEvents {
public:
    // `address` goes into the copyable text line; `onUnload` runs once the
    // box has gone.
    AboutBox(platform::Toolkit& toolkit, const std::string& address, std::function<void()> onUnload);
    ~AboutBox() override;
    AboutBox(const AboutBox&) = delete;
    AboutBox& operator=(const AboutBox&) = delete;

    void Show();
    bool Loaded() const { return loaded_; }
    void BringToFront();
    platform::WindowDesc& Desc() { return desc_; }
    platform::Window& Window() { return *window_; }

    void OnClick(const std::string& control) override;
    bool OnQueryUnload(platform::CloseReason reason) override;

private:
    void Unload();

    platform::WindowDesc desc_;
    std::unique_ptr<platform::Window> window_;
    std::function<void()> onUnload_;
    bool loaded_ = true;
};

}  // namespace hemu
