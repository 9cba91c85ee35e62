#include "strip/application.h"

#include "strip/layout.h"

namespace hemu {

Application::Application(platform::Services services) : services_(services), ini_(services.files), tray_(services.shell) {}

Application::~Application() = default;

MenuCarrier& Application::Menu() {
    if (!menu_.loaded) {
        menu_.mnuFILE = MakePopupMenuDesc();
        menu_.loaded = true;
    }
    return menu_;
}

Form3& Application::Chooser() {
    if (!form3_) form3_ = std::make_unique<Form3>(services_.toolkit, ini_);
    return *form3_;
}

bool Application::Start() {
    form1_ = std::make_unique<Form1>(*this);
    return form1_->Load();
}

}  // namespace hemu
