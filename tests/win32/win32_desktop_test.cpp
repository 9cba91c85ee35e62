// The desktop answers against real windows, under Wine on a virtual display.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win32.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_toolkit.h"

namespace hemu::win32 {
namespace {

constexpr const wchar_t* kClass = L"Hemu.DesktopTest";

// Leaves everything to the default handling, which posts no WM_QUIT when a window is destroyed, so
// these windows leave none behind for later tests.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return ::DefWindowProcW(hwnd, msg, wp, lp); }

// Plain top-level windows of a class of the test's own, destroyed with the
// fixture.
class DesktopTest : public ::testing::Test {
protected:
    // Runs once for the suite, since a class name can be registered only once per module; windows
    // must be created with the same module handle to find it.
    static void SetUpTestSuite() {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &PlainProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        ::RegisterClassExW(&wc);
    }
    // Goes in order of creation, so an owner takes its owned windows with it; the later call for
    // such a window then merely fails, and the result is ignored.
    void TearDown() override {
        for (HWND h : windows_) ::DestroyWindow(h);
    }
    // The default style lacks WS_VISIBLE, so a window stays hidden until a test shows it. The
    // rectangle holds edges, not a size: the default is 300 by 180 pixels at (100, 120).
    HWND Make(const wchar_t* title, DWORD style = WS_OVERLAPPEDWINDOW, HWND owner = nullptr, RECT r = {100, 120, 400, 300}) {
        const HWND h = ::CreateWindowExW(0, kClass, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                         owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        // Not fatal, because gtest's ASSERT macros need a function that returns void.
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
    // Zero stands for no window, so a real handle has to come out positive.
    EXPECT_GT(ToWindowHandle(h), 0);
    EXPECT_EQ(ToWindowHandle(nullptr), 0);
}

TEST_F(DesktopTest, FindWindowMatchesWholeTitleAndClassInAnyCase) {
    const HWND untitled = Make(L"");
    const HWND named = Make(L"Start Menu");
    struct Case {
        const char* className;
        const char* title;
        HWND expected;
    };
    // Both windows share one class and are hidden, so the title alone tells them apart and
    // visibility must not matter. "Start" is only the beginning of a title and finds nothing,
    // which is handle 0.
    const Case cases[] = {
        {"Hemu.DesktopTest", "", untitled},  // empty is a title, not a wildcard
        {"hemu.desktoptest", "", untitled},
        {"HEMU.DESKTOPTEST", "Start Menu", named},
        {"Hemu.DesktopTest", "Start", nullptr},
        {"Hemu.NoSuchClass", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " / \"" + c.title + "\"");
        EXPECT_EQ(desktop_.FindWindow(c.className, c.title), ToWindowHandle(c.expected));
    }
}

TEST_F(DesktopTest, ParentLeadsFromAnOwnedWindowToItsOwner) {
    const HWND owner = Make(L"owner");
    // WS_POPUP matters: Win32's GetParent reports an owner only for a top-level window of that
    // style.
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
        std::uint32_t showCmd;
    };
    const Case cases[] = {
        {"normal", SW_SHOWNORMAL, 1},
        {"minimized", SW_SHOWMINIMIZED, 2},
        {"maximized", SW_SHOWMAXIMIZED, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each state, so none starts from the state the previous case left.
        const HWND h = Make(L"placed");
        ::ShowWindow(h, c.show);
        platform::WindowPlacementInfo p;
        desktop_.GetPlacement(ToWindowHandle(h), p);
        // The size of a Win32 WINDOWPLACEMENT: three 32-bit fields, two points and a rectangle, 12
        // + 16 + 16 = 44.
        EXPECT_EQ(p.length, 44u);
        EXPECT_EQ(p.showCmd, c.showCmd);
        // The restored rectangle whatever the state, relative to the work area.
        EXPECT_EQ(p.normalPosition.left, 100 - wa.left);
        // With a work area starting 30 pixels down, for example, 120 becomes 90 and the bottom
        // edge 300 becomes 270, so the height stays 180.
        EXPECT_EQ(p.normalPosition.top, 120 - wa.top);
        EXPECT_EQ(p.normalPosition.right, 400 - wa.left);
        EXPECT_EQ(p.normalPosition.bottom, 300 - wa.top);
    }
}

TEST_F(DesktopTest, FailedPlacementKeepsTheRecord) {
    const HWND h = Make(L"gone");
    ::DestroyWindow(h);
    // The window is already gone, so TearDown must not destroy it again; `h` keeps the stale value
    // for the call below.
    windows_.clear();
    platform::WindowPlacementInfo p;
    // A successful call gives 44 here, so 7 surviving shows that the failed one wrote nothing.
    p.length = 7;
    p.showCmd = 3;
    p.normalPosition = {1, 2, 3, 4};
    desktop_.GetPlacement(ToWindowHandle(h), p);
    EXPECT_EQ(p.length, 7u);
    EXPECT_EQ(p.showCmd, 3u);
    EXPECT_EQ(p.normalPosition.right, 3);
}

TEST_F(DesktopTest, PointerAndScreen) {
    // Fatal, since the comparisons below mean nothing unless the pointer really moved.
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
    // Declared before the window, and so destroyed after it.
    platform::WindowEvents events;
    auto window = toolkit.CreateWindow(desc, events);
    const HWND h = static_cast<Win32Window&>(*window).Handle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(desktop_.HandleOf(*window), ToWindowHandle(h));
    window->Destroy();
    // The window object outlives its native window here, and must then answer with no handle
    // instead of the old one.
    EXPECT_EQ(desktop_.HandleOf(*window), 0);
    MSG m;
    // Takes out only the WM_QUIT that the toolkit may post with its last window, so that no later
    // test on this thread meets it.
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
    // Empties the queue without waiting and returns how many messages were taken as show requests;
    // the rest are dispatched, so windows on this thread keep working.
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
    // Clears what creating the first object may have queued, and shows that no request exists
    // before one is made.
    EXPECT_EQ(pump(), 0);
    Win32Process second;
    // Refused even within the same process, which lets one test play both copies.
    ASSERT_FALSE(second.AcquireSingleInstance());
    second.AskRunningCopyToShow();
    // The request is only posted, so the handler cannot run until this pump; one message taken
    // must mean one call.
    EXPECT_EQ(pump(), 1);
    EXPECT_EQ(asked, 1);
    // Another program's message of the same number range is not taken.
    MSG other{};
    // Windows gives each registered string its own number, so this one differs from the program's.
    other.message = ::RegisterWindowMessageW(L"Hemu.SomethingElse");
    EXPECT_FALSE(first.TakeShowRequest(other));
    EXPECT_EQ(asked, 1);
}

}  // namespace hemu::win32
