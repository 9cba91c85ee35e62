// The desktop answers against real windows, under Wine on a virtual display.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/text.h"
#include "platform/win32/win32.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_toolkit.h"

namespace hemu::win32 {
namespace {

constexpr const wchar_t* kClass = L"Hemu.DesktopTest";

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ::DefWindowProcW(hwnd, msg, wp, lp); }

// Plain top-level windows of a class of the test's own, destroyed with the
// fixture.
class DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &PlainProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        ::RegisterClassExW(&wc);
    }
    void TearDown() override {
        for (HWND h : windows_) ::DestroyWindow(h);
    }
    // A window of a class registered here under `className`, which may be
    // the name of a shell window's class in another letter case.
    HWND MakeOfClass(const wchar_t* className, const wchar_t* title) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &PlainProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = className;
        ::RegisterClassExW(&wc);
        const HWND h = ::CreateWindowExW(0, className, title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                         ::GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(h, nullptr);
        windows_.push_back(h);
        return h;
    }
    HWND Make(const wchar_t* title, DWORD style = WS_OVERLAPPEDWINDOW, HWND owner = nullptr, RECT r = {100, 120, 400, 300}) {
        const HWND h = ::CreateWindowExW(0, kClass, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                         owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(h, nullptr);
        windows_.push_back(h);
        return h;
    }

    Win32Desktop desktop_;
    std::vector<HWND> windows_;
};

TEST_F(DesktopTest, HandlesRoundTrip) {
    const HWND h = Make(L"round trip");
    EXPECT_EQ(ToHwnd(ToWindowHandle(h)), h);
    EXPECT_GT(ToWindowHandle(h), 0);
    EXPECT_EQ(ToWindowHandle(nullptr), 0);
}

// The shell's windows by class (any letter case) and whole title. Wine's
// explorer may hold windows of these classes already; the lookup then finds
// its, so the test asks about whichever window the system finds.
TEST_F(DesktopTest, ShellPartsAreTheShellsWindowsByClassAndWholeTitle) {
    struct Part {
        const wchar_t* registeredClass;
        const wchar_t* className;
        const wchar_t* title;
        platform::ShellPart part;
    };
    const Part parts[] = {
        {L"PROGMAN", L"Progman", L"Program Manager", platform::ShellPart::Desktop},
        {L"shell_traywnd", L"Shell_TrayWnd", L"", platform::ShellPart::Taskbar},
        {L"Dv2ControlHost", L"DV2ControlHost", L"Start Menu", platform::ShellPart::StartMenu},
    };
    HWND untitledTaskbar = nullptr;
    for (const Part& p : parts) {
        SCOPED_TRACE(Narrow(p.className));
        const HWND ours = MakeOfClass(p.registeredClass, p.title);
        if (p.part == platform::ShellPart::Taskbar) untitledTaskbar = ours;
        const HWND found = ::FindWindowW(p.className, p.title);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(desktop_.ShellPartOf(ToWindowHandle(found)), p.part);
    }
    // An empty title is a title, not a wildcard.
    const HWND titledTaskbar = MakeOfClass(L"shell_traywnd", L"Taskbar");
    EXPECT_EQ(desktop_.ShellPartOf(ToWindowHandle(titledTaskbar)), platform::ShellPart::Other);
    const HWND wrongTitle = MakeOfClass(L"PROGMAN", L"Program");
    EXPECT_EQ(desktop_.ShellPartOf(ToWindowHandle(wrongTitle)), platform::ShellPart::Other);
    EXPECT_EQ(desktop_.ShellPartOf(ToWindowHandle(Make(L"Start Menu"))), platform::ShellPart::Other);
    EXPECT_EQ(desktop_.ShellPartOf(0), platform::ShellPart::Other);
    // Looked up on every question: once gone, the window is nothing.
    ::DestroyWindow(untitledTaskbar);
    std::erase(windows_, untitledTaskbar);
    EXPECT_EQ(desktop_.ShellPartOf(ToWindowHandle(untitledTaskbar)), platform::ShellPart::Other);
}

// Wine answers the foreground question with its desktop window when a window
// of no Wine program is active; the shell may name another as its own.
TEST_F(DesktopTest, TheDesktopWindowsAreTheDesktop) {
    EXPECT_EQ(desktop_.ShellPartOf(ToWindowHandle(::GetDesktopWindow())), platform::ShellPart::Desktop);
    if (const HWND shell = ::GetShellWindow()) {
        EXPECT_EQ(desktop_.ShellPartOf(ToWindowHandle(shell)), platform::ShellPart::Desktop);
    }
    EXPECT_EQ(desktop_.ShellPartOf(ToWindowHandle(Make(L"plain"))), platform::ShellPart::Other);
}

TEST_F(DesktopTest, ParentLeadsFromAnOwnedWindowToItsOwner) {
    const HWND owner = Make(L"owner");
    const HWND dialog = Make(L"dialog", WS_POPUP | WS_CAPTION, owner);
    EXPECT_EQ(desktop_.Parent(ToWindowHandle(dialog)), ToWindowHandle(owner));
    EXPECT_EQ(desktop_.Parent(ToWindowHandle(owner)), 0);
    EXPECT_EQ(desktop_.Parent(0), 0);
}

TEST_F(DesktopTest, PlacementGivesStateAndWorkspaceRectangle) {
    const platform::PixelRect wa = desktop_.WorkArea();
    struct Case {
        const char* what;
        int show;
        platform::WindowState state;
    };
    const Case cases[] = {
        {"normal", SW_SHOWNORMAL, platform::WindowState::Normal},
        {"minimised", SW_SHOWMINIMIZED, platform::WindowState::Minimised},
        {"maximised", SW_SHOWMAXIMIZED, platform::WindowState::Maximised},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND h = Make(L"placed");
        ::ShowWindow(h, c.show);
        const auto p = desktop_.PlacementOf(ToWindowHandle(h));
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->state, c.state);
        // The restored rectangle whatever the state, relative to the work area.
        EXPECT_EQ(p->normal.left, 100 - wa.left);
        EXPECT_EQ(p->normal.top, 120 - wa.top);
        EXPECT_EQ(p->normal.right, 400 - wa.left);
        EXPECT_EQ(p->normal.bottom, 300 - wa.top);
    }
}

// Wine's shell says nothing of full-screen programs, so here only a
// window's cover of its monitor tells.
TEST_F(DesktopTest, AWindowCoveringItsMonitorIsFullScreen) {
    const platform::Monitor m = desktop_.Monitors().at(0);
    const RECT face{m.bounds.left, m.bounds.top, m.bounds.right, m.bounds.bottom};
    struct Case {
        const char* what;
        DWORD style;
        RECT rect;
        int show;
        bool fullScreen;
    };
    const Case cases[] = {
        {"a popup over the whole monitor", WS_POPUP, face, SW_SHOWNORMAL, true},
        {"a popup larger than the monitor", WS_POPUP, {face.left - 5, face.top - 5, face.right + 5, face.bottom + 5},
         SW_SHOWNORMAL, true},
        {"a popup one pixel short", WS_POPUP, {face.left, face.top, face.right - 1, face.bottom}, SW_SHOWNORMAL, false},
        {"a normal window", WS_OVERLAPPEDWINDOW, {100, 120, 400, 300}, SW_SHOWNORMAL, false},
        {"a maximised window with a caption", WS_OVERLAPPEDWINDOW, {100, 120, 400, 300}, SW_SHOWMAXIMIZED, false},
        {"a minimised popup over the monitor", WS_POPUP, face, SW_SHOWMINIMIZED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND h = Make(L"full", c.style, nullptr, c.rect);
        ::ShowWindow(h, c.show);
        const auto p = desktop_.PlacementOf(ToWindowHandle(h));
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->fullScreen, c.fullScreen);
        ::ShowWindow(h, SW_HIDE);
    }
    const auto desktop = desktop_.PlacementOf(ToWindowHandle(::GetDesktopWindow()));
    EXPECT_FALSE(desktop && desktop->fullScreen) << "the desktop window";
}

TEST_F(DesktopTest, GoneWindowHasNoPlacement) {
    const HWND h = Make(L"gone");
    ::DestroyWindow(h);
    windows_.clear();
    EXPECT_FALSE(desktop_.PlacementOf(ToWindowHandle(h)).has_value());
    EXPECT_FALSE(desktop_.PlacementOf(0).has_value());
}

TEST_F(DesktopTest, PointerAndScreen) {
    ASSERT_TRUE(::SetCursorPos(321, 234));
    const platform::PixelPoint p = desktop_.CursorPos();
    EXPECT_EQ(p.x, 321);
    EXPECT_EQ(p.y, 234);
    const platform::PixelRect wa = desktop_.WorkArea();
    EXPECT_LT(wa.left, wa.right);
    EXPECT_LT(wa.top, wa.bottom);
    EXPECT_LE(wa.right, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_FALSE(desktop_.ScreenSaverRunning());
}

TEST_F(DesktopTest, HandleOfAToolkitWindow) {
    static Win32Toolkit toolkit(::GetModuleHandleW(nullptr));
    platform::WindowDesc desc;
    desc.widthTw = 600;
    desc.heightTw = 300;
    platform::WindowEvents events;
    auto window = toolkit.CreateWindow(desc, events);
    const HWND h = static_cast<Win32Window&>(*window).Handle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(desktop_.HandleOf(*window), ToWindowHandle(h));
    window->Destroy();
    EXPECT_EQ(desktop_.HandleOf(*window), 0);
    MSG m;
    while (::PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// A centred dialog stands in the middle of the area its description names
// (the strip's monitor), not of the primary screen.
TEST_F(DesktopTest, ACentredDialogStandsInTheMiddleOfItsArea) {
    static Win32Toolkit toolkit(::GetModuleHandleW(nullptr));
    const PixelScale s = toolkit.Scale();
    platform::WindowDesc desc;
    desc.dialog = true;
    desc.centred = true;
    desc.caption = "Centred";
    desc.widthTw = 200 * s.twipsPerPixelX;
    desc.heightTw = 100 * s.twipsPerPixelY;
    desc.centreLeftTw = 40 * s.twipsPerPixelX;
    desc.centreTopTw = 30 * s.twipsPerPixelY;
    desc.centreWidthTw = 400 * s.twipsPerPixelX;
    desc.centreHeightTw = 300 * s.twipsPerPixelY;
    platform::WindowEvents events;
    auto window = toolkit.CreateWindow(desc, events);
    window->Show();
    RECT r{};
    ASSERT_TRUE(::GetWindowRect(static_cast<Win32Window&>(*window).Handle(), &r));
    EXPECT_NEAR((r.left + r.right) / 2, 40 + 400 / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, 30 + 300 / 2, 1);
    window->Destroy();
    MSG m;
    while (::PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace
// A later copy's request: the registered message posted to the holder's
// hidden window reaches its queue; every message of this thread is looked
// at as the program's loop would. Needs a display, for the window.
TEST(Win32ProcessTest, ALaterCopyAsksTheHolderThroughItsRegisteredMessage) {
    Win32Process first;
    ASSERT_TRUE(first.AcquireSingleInstance());
    int asked = 0;
    first.SetShowRequestHandler([&] { ++asked; });
    auto pump = [&] {
        int taken = 0;
        MSG msg{};
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (first.TakeShowRequest(msg))
                ++taken;
            else
                ::DispatchMessageW(&msg);
        }
        return taken;
    };
    EXPECT_EQ(pump(), 0);
    Win32Process second;
    ASSERT_FALSE(second.AcquireSingleInstance());
    second.AskRunningCopyToShow();
    EXPECT_EQ(pump(), 1);
    EXPECT_EQ(asked, 1);
    // Another program's message of the same number range is not taken.
    MSG other{};
    other.message = ::RegisterWindowMessageW(L"Hemu.SomethingElse");
    EXPECT_FALSE(first.TakeShowRequest(other));
    EXPECT_EQ(asked, 1);
}

}  // namespace hemu::win32
