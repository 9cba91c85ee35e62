#pragma once
// A scripted platform for tests: answers come from fields the test sets, a
// clock the test advances drives the timers, and every call is recorded.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/fake/fake_autostart.h"
#include "platform/fake/fake_cpu_source.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_if_source.h"
#include "platform/platform.h"

namespace hemu::fake {

class FakeToolkit;

class FakeWindow : public platform::Window {
public:
    FakeWindow(FakeToolkit& tk, platform::WindowDesc& desc, platform::WindowEvents& events);
    ~FakeWindow() override;
    void Refresh() override;
    void Show() override;
    void Hide() override;
    bool IsVisible() const override { return visible_; }
    void Move(double leftTw, double topTw) override;
    void MakeTopmost() override;
    void Destroy() override;
    void BringToFront() override;
    void SetFocus(const std::string& control) override;
    void BeginDrag() override;

    platform::WindowDesc& Desc() { return desc_; }
    platform::WindowEvents& Events() { return events_; }
    bool topmost = false;
    bool destroyed = false;
    int refreshes = 0;
    std::string focus;
    // Script: where a drag started by BeginDrag drops the window (twips).
    std::optional<std::pair<double, double>> dragTo;
    // Script: the window system (a drag, the window manager) moved the
    // window; reported as a backend reports it.
    void MovedByWindowSystem(double leftTw, double topTw);
    // Script: the user sized a normal window's client area; the pointer
    // moved over it or left it; a left press on an image.
    void Resize(const platform::ClientSize& size);
    void PointerAt(int xPx, int yPx);
    void PointerOff();
    void Click(const std::string& element);
    // A normal window's client size as last reported.
    platform::ClientSize clientSize;
    // Script: a drag BeginDrag starts stays under way until ReleaseDrag.
    bool holdDrag = false;
    void ReleaseDrag();

private:
    FakeToolkit& tk_;
    platform::WindowDesc& desc_;
    platform::WindowEvents& events_;
    bool visible_ = false;
    bool shownYet_ = false;
};

class FakeTimer : public platform::Timer {
public:
    FakeTimer(FakeToolkit& tk, std::function<void()> onTick);
    ~FakeTimer() override;
    void SetInterval(std::int32_t ms) override;
    std::int32_t Interval() const override { return interval_; }

    std::function<void()> onTick;
    std::int64_t due = 0;

private:
    FakeToolkit& tk_;
    std::int32_t interval_ = 0;
};

class FakeToolkit : public platform::Toolkit {
public:
    std::unique_ptr<platform::Window> CreateWindow(platform::WindowDesc& desc,
                                                   platform::WindowEvents& events) override;
    std::unique_ptr<platform::Timer> CreateTimer(std::function<void()> onTick) override;
    std::string PopupMenu(const platform::MenuDesc& menu, platform::Window& owner) override;
    void ProcessPendingEvents() override;
    void ShowError(std::string_view caption, std::string_view text) override;
    void ReportAtExit(std::string_view caption, std::string_view text, bool sessionEnding) override;
    double TwipsPerPixelX() const override { return twipsPerPixelX; }
    double TwipsPerPixelY() const override { return twipsPerPixelY; }
    void Quit(int status) override;
    void SetEndSessionHandler(std::function<void()> handler) override { endSession = std::move(handler); }

    // Moves the clock on, firing each due timer in order of its due time.
    void Advance(std::int64_t ms);
    FakeWindow* FindWindow(const std::string& name);

    // Script.
    double twipsPerPixelX = 15, twipsPerPixelY = 15;
    std::deque<std::string> menuChoices;  // popped by PopupMenu; "" when empty

    // Record.
    // What the backend would run on logoff or shutdown; empty until set.
    std::function<void()> endSession;
    std::vector<std::string> calls;
    std::vector<FakeWindow*> windows;
    std::vector<FakeTimer*> timers;
    std::vector<std::string> errors;
    // The menu as PopupMenu was last given it.
    std::optional<platform::MenuDesc> shownMenu;
    // What ReportAtExit told, with "(session) " in front when the session ended too.
    std::vector<std::string> exitReports;
    std::int64_t now = 0;
    int quitStatus = -1;
};

// The tray, emulated: the icon is on or off, and records each request.
class FakeShell : public platform::Shell {
public:
    explicit FakeShell(FakeToolkit& tk) : tk_(tk) {}
    // Record "tray add", "tray remove" and "tray tip <text>".
    bool ShowTrayIcon(platform::Window& owner, const std::string& tooltip) override;
    bool HideTrayIcon(platform::Window& owner) override;
    bool SetTrayTooltip(platform::Window& owner, const std::string& tooltip) override;
    void SetTrayRightPressHandler(std::function<void()> handler) override { rightPress_ = std::move(handler); }
    // Records "foreground <window name>".
    void BringToFront(platform::Window& window) override;

    // A press on the icon; only a right press on a shown icon is reported.
    void PressIcon(platform::MouseButton button);

    bool trayShown = false;
    std::string tooltip;

private:
    std::function<void()> rightPress_;
    FakeToolkit& tk_;
};

// An in-memory file system.
class FakeFiles : public platform::Files {
public:
    explicit FakeFiles(FakeToolkit& tk) : tk_(tk) {}
    std::string SettingsFolder() override { return folder; }
    char PathSeparator() const override { return separator; }
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    platform::FileRead ReadFile(const std::string& path, std::size_t maxBytes) override;
    platform::FileWrite ReplaceFile(const std::string& path, std::string_view content) override;
    platform::FileWrite CheckReplaceable(const std::string& path) override;
    void RemoveStaleTemporaries(const std::string& path) override;
    std::string SettingsFolderNotice() override { return folderNotice; }
    std::string SettingsToStartFrom() override { return startFrom; }

    std::string folder = "C:\\Hemu";
    // Script: why the first choice of folder was passed over.
    std::string folderNotice;
    // Script: the file to start from while the settings folder holds none.
    std::string startFrom;
    char separator = '\\';
    std::map<std::string, std::string> files;
    // Script: paths where something stands that cannot be read, with the
    // system's words for it.
    std::map<std::string, std::string> unreadable;
    // Script: a file that is refused for what can be seen beforehand (a
    // read-only file, a full disk), with the words for it: the check before
    // a save tells it, and every replacement fails with it.
    std::string unreplaceable;
    bool failWrites = false;
    std::string writeFailure = "Access is denied.";
    int writes = 0;

private:
    FakeToolkit& tk_;
};

class FakeProcess : public platform::Process {
public:
    explicit FakeProcess(FakeToolkit& tk) : tk_(tk) {}
    bool AcquireSingleInstance() override;
    bool AskRunningCopyToShow() override;
    void SetShowRequestHandler(std::function<void()> handler) override { showRequest = std::move(handler); }
    bool anotherCopyRunning = false;
    // Script: the running copy is found but does not take the request.
    bool runningCopyHung = false;
    // What a later copy's request would run.
    std::function<void()> showRequest;

private:
    FakeToolkit& tk_;
};

class FakeReadings : public platform::Readings {
public:
    explicit FakeReadings(FakeToolkit& tk) : tk_(tk) {}
    std::int32_t MemoryLoad() override { return memoryLoad; }
    // The toolkit's clock, so timer ticks and elapsed time agree.
    std::int64_t MonotonicMicros() override { return tk_.now * 1000 + clockSkewMicros; }
    char DecimalMark() override { return decimalMark; }
    // The toolkit's clock from `wallClockAtZeroMillis`, plus any jump the
    // test makes (a suspension, a clock set by hand).
    std::int64_t WallClockMillis() override { return wallClockAtZeroMillis + tk_.now + wallClockJumpMillis; }
    std::int32_t LocalOffsetSeconds() override {
        ++offsetQuestions;
        return localOffsetSeconds;
    }

    std::int32_t memoryLoad = 50;
    std::int64_t clockSkewMicros = 0;
    // 2027-01-02 12:00:00 UTC.
    std::int64_t wallClockAtZeroMillis = 1'798'891'200'000;
    std::int64_t wallClockJumpMillis = 0;
    std::int32_t localOffsetSeconds = 0;
    int offsetQuestions = 0;
    char decimalMark = '.';

private:
    FakeToolkit& tk_;
};

// The whole fake, wired together.
struct FakePlatform {
    FakeToolkit toolkit;
    FakeShell shell{toolkit};
    FakeFiles files{toolkit};
    FakeProcess process{toolkit};
    FakeReadings readings{toolkit};
    FakeCpuSource cpu;
    FakeIfSource interfaces;
    FakeDesktop desktop;
    FakeDialogs dialogs;
    FakeAutostart autostart;
    platform::Services Services() {
        return {toolkit, shell, files, process, readings, cpu, interfaces, desktop, dialogs, autostart};
    }
    std::string IniPath() const { return files.folder + "\\Hemu.ini"; }
};

}  // namespace hemu::fake
