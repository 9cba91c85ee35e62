#pragma once
// What the unit tests share: the program started on the fake platform, and
// ways to look at what it shows and at the calls the fake recorded. Tests
// reach the program's windows through here, so that a change in how those
// are named or reached touches this file rather than every test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "app/application.h"

namespace hemu {

using Calls = std::vector<std::string>;

// The calls of `calls` that begin with `prefix`, in their order.
inline Calls CallsStartingWith(const Calls& calls, std::string_view prefix) {
    Calls out;
    for (const auto& c : calls)
        if (c.starts_with(prefix)) out.push_back(c);
    return out;
}

inline bool HasCall(const Calls& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Each of `ordered` stands in `calls`, and each one's first occurrence comes
// after the first occurrence of the one before it. A failure names the line
// of the test that asked.
inline void ExpectCallsInOrder(const Calls& calls, const Calls& ordered,
                               std::source_location where = std::source_location::current()) {
    std::ptrdiff_t previous = -1;
    for (const auto& call : ordered) {
        const auto at = std::find(calls.begin(), calls.end(), call) - calls.begin();
        const bool missing = at == std::ssize(calls);
        if (missing || at <= previous) {
            std::string recorded;
            for (const auto& c : calls) recorded += "\n  " + c;
            ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
                << '"' << call << (missing ? "\" missing" : "\" too early") << "; recorded:" << recorded;
            return;
        }
        previous = at;
    }
}

// One run of the program on the fake platform. A plain class, so that a test
// can hold several runs side by side; AppTest is the same as a fixture.
class AppOnFake {
public:
    // The machine most tests run on: an Ethernet interface, then loopback.
    void UseTwoInterfaces() {
        fake.interfaces.rows = {{1, platform::IfKind::Ethernet, "eth0"}, {2, platform::IfKind::Loopback, "lo"}};
    }

    // Stores `ini` as the settings file (none when empty) and starts the
    // program; false when it did not start. `files`, when given, stands in
    // for the fake's own settings folder.
    bool StartApp(const std::string& ini = "", platform::Files* files = nullptr) {
        if (!ini.empty()) IniText() = ini;
        app = std::make_unique<Application>(
            platform::Services{fake.toolkit, fake.shell, files ? *files : fake.files, fake.process,
                               fake.readings, fake.cpu, fake.interfaces, fake.desktop, fake.dialogs,
                               fake.autostart},
            chosenSettingsFile);
        return app->Start();
    }
    // The settings file named on the command line; empty for Hemu.ini.
    std::string chosenSettingsFile;

    std::string& IniText() { return fake.files.files[fake.IniPath()]; }
    // The settings file holds `line`, ended as the program ends its lines.
    bool IniHasLine(const std::string& line) { return IniText().find(line + "\r\n") != std::string::npos; }

    StripWindow& Strip() { return app->Strip(); }
    platform::Element& StripElement(const char* name) { return Strip().Element(name); }
    fake::FakeWindow& Window(const char* name) { return *fake.toolkit.FindWindow(name); }
    // The interface chooser as the menu command opens it: its lines, and the
    // one selected (-1: none).
    struct ChooserView {
        std::vector<std::string> lines;
        int selected = -1;
    };
    ChooserView OpenChooser() {
        app->RunMenuCommand(MenuCommand::ChooseInterface);
        const platform::Control* list = platform::FindControl(app->Chooser().Desc(), "interfaceList");
        return {list->items, list->listIndex};
    }
    // A check mark of the popup menu as it would show now ("chase", "trayIcon").
    bool MenuChecked(const char* entry) { return app->PopupMenu().Find(entry)->checked; }
    const Settings& CurrentSettings() { return app->CurrentSettings(); }
    // "Option(&O)" from the strip's popup menu, `edit` on its controls as the
    // user changes them, then OK.
    void ApplyOptions(const std::function<void(OptionsDialog&)>& edit) {
        fake.toolkit.menuChoices.push_back("options");
        app->ShowPopupMenu();
        OptionsDialog* dialog = app->OpenOptionsDialog();
        ASSERT_NE(dialog, nullptr);
        edit(*dialog);
        dialog->OnClick("okButton");
    }
    // A scroll bar of the dialog moved to `value`, as the backend reports it.
    static void Scroll(OptionsDialog& dialog, std::string_view name, int value) {
        dialog.Control(name).value = value;
        dialog.OnChange(std::string(name));
    }
    // The fake's timer behind the sampling ticks stops: for tests that move
    // the clock on with nothing to sample.
    void StopSamplingTicks() {
        for (fake::FakeTimer* timer : fake.toolkit.timers)
            if (timer == &app->SamplingTimer()) timer->SetInterval(0);
    }
    // Where the user drops the strip after a drag on its grip.
    void DragStripTo(double leftTw, double topTw) {
        Window("strip").dragTo = std::make_pair(leftTw, topTw);
        Strip().OnMouseDown("grip", platform::MouseButton::Left);
    }

    // The toolkit's record of calls. CallsSoFar marks a place in it for the
    // others; CallIndex is where `call` first stands from there on, or -1.
    std::size_t CallsSoFar() const { return fake.toolkit.calls.size(); }
    Calls CallsSince(std::size_t from) const {
        const auto& c = fake.toolkit.calls;
        return {c.begin() + static_cast<std::ptrdiff_t>(from), c.end()};
    }
    long CallIndex(const std::string& call, std::size_t from = 0) const {
        const auto& c = fake.toolkit.calls;
        const auto it = std::find(c.begin() + static_cast<std::ptrdiff_t>(from), c.end(), call);
        return it == c.end() ? -1 : static_cast<long>(it - c.begin());
    }
    long CallCount(const std::string& call, std::size_t from = 0) const {
        const auto& c = fake.toolkit.calls;
        return static_cast<long>(std::count(c.begin() + static_cast<std::ptrdiff_t>(from), c.end(), call));
    }

    fake::FakePlatform fake;
    std::unique_ptr<Application> app;
};

class AppTest : public ::testing::Test, public AppOnFake {};

}  // namespace hemu
