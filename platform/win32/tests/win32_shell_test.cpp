// The tray icon and the subclassing of a real toolkit window, under Wine on
// a virtual display.
#include "platform/win32/win32.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_toolkit.h"

namespace hemu::win32 {
namespace {

Win32Toolkit& TheToolkit() {
    static Win32Toolkit toolkit(::GetModuleHandleW(nullptr));
    return toolkit;
}

struct ClosingEvents : platform::WindowEvents {
    int closeRequests = 0;
    bool OnQueryUnload(platform::CloseReason) override {
        ++closeRequests;
        return true;  // stay: the fixture destroys the window itself
    }
};

// Stands between the toolkit's own procedure and the tray procedure, so the
// test sees exactly which messages the tray procedure passes on.
struct Recorder {
    static inline std::vector<UINT> seen;
    static inline WNDPROC next = nullptr;
    static constexpr LRESULT kAnswer = 0x5EED;
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        seen.push_back(msg);
        const LRESULT r = ::CallWindowProcW(next, hwnd, msg, wp, lp);
        return msg == Win32Shell::kTrayMessage ? kAnswer : r;
    }
    static LONG_PTR Address() { return reinterpret_cast<LONG_PTR>(&Proc); }
};

// Another subclass, put in front of the tray procedure.
struct Outer {
    static inline WNDPROC next = nullptr;
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        return ::CallWindowProcW(next, hwnd, msg, wp, lp);
    }
    static LONG_PTR Address() { return reinterpret_cast<LONG_PTR>(&Proc); }
};

// A hidden strip-like window with the recorder as its procedure, a shell,
// and a handler that counts right presses.
class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        desc_.name = "strip";
        desc_.caption = "Hemu";
        desc_.widthTw = 87 * 15;
        desc_.heightTw = 18 * 15;
        window_ = TheToolkit().CreateWindow(desc_, events_);
        hwnd_ = static_cast<Win32Window&>(*window_).Handle();
        ASSERT_NE(hwnd_, nullptr);
        Recorder::seen.clear();
        Recorder::next = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, Recorder::Address()));
        shell_ = std::make_unique<Win32Shell>(::GetModuleHandleW(nullptr));
        shell_->SetTrayRightPressHandler([this] { ++presses_; });
    }
    void TearDown() override {
        if (hwnd_ && ::IsWindow(hwnd_)) {
            NOTIFYICONDATAW nid = Record();
            ::Shell_NotifyIconW(NIM_DELETE, &nid);
            ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Recorder::next));
        }
        shell_.reset();
        if (window_) window_->Destroy();
        // The toolkit ends its loop with the last window; this test has none.
        MSG m;
        while (::PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    LONG_PTR CurrentProc() const { return ::GetWindowLongPtrW(hwnd_, GWLP_WNDPROC); }
    static LONG_PTR TrayProc() { return reinterpret_cast<LONG_PTR>(Win32Shell::TrayProcedure()); }
    LRESULT IconEvent(UINT mouseMessage, WORD highWord = 0) {
        return ::SendMessageW(hwnd_, Win32Shell::kTrayMessage, Win32Shell::kTrayIconId,
                              static_cast<LPARAM>(MAKELONG(mouseMessage, highWord)));
    }
    NOTIFYICONDATAW Record() const {
        NOTIFYICONDATAW nid{};
        nid.cbSize = sizeof nid;
        nid.hWnd = hwnd_;
        nid.uID = Win32Shell::kTrayIconId;
        return nid;
    }
    // What a restart of the taskbar does to the icons it showed.
    bool ShellForgetsIcon() {
        NOTIFYICONDATAW nid = Record();
        return ::Shell_NotifyIconW(NIM_DELETE, &nid) != FALSE;
    }
    void BroadcastTaskbarCreated() {
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(HWND_BROADCAST, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0,
                              SMTO_ABORTIFHUNG, 5000, &ignored);
    }

    platform::WindowDesc desc_;
    ClosingEvents events_;
    std::unique_ptr<platform::Window> window_;
    HWND hwnd_ = nullptr;
    std::unique_ptr<Win32Shell> shell_;
    int presses_ = 0;
};

TEST_F(TrayTest, ShowingSubclassesOnceAndHidingPutsTheOwnProcedureBack) {
    const LONG_PTR own = CurrentProc();
    ASSERT_EQ(own, Recorder::Address());
    EXPECT_TRUE(shell_->ShowTrayIcon(*window_, "Hemu"));
    EXPECT_EQ(CurrentProc(), TrayProc());
    // A second showing does not make the tray procedure its own
    // predecessor: the press below would otherwise never return.
    EXPECT_FALSE(shell_->ShowTrayIcon(*window_, "Hemu"));
    EXPECT_EQ(CurrentProc(), TrayProc());
    Recorder::seen.clear();
    EXPECT_EQ(IconEvent(WM_RBUTTONDOWN), Recorder::kAnswer);
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(Recorder::seen.size(), 1u);
    EXPECT_TRUE(shell_->HideTrayIcon(*window_));
    EXPECT_EQ(CurrentProc(), own);
    // Hiding again changes nothing.
    EXPECT_FALSE(shell_->HideTrayIcon(*window_));
    EXPECT_EQ(CurrentProc(), own);
    // Off and on again: the own procedure is what stands behind it.
    shell_->ShowTrayIcon(*window_, "Hemu");
    shell_->HideTrayIcon(*window_);
    EXPECT_EQ(CurrentProc(), own);
}

TEST_F(TrayTest, HidingWhenNeverShownLeavesTheProcedureAlone) {
    const LONG_PTR own = CurrentProc();
    EXPECT_FALSE(shell_->HideTrayIcon(*window_));
    EXPECT_FALSE(shell_->HideTrayIcon(*window_));
    EXPECT_EQ(CurrentProc(), own);
}

TEST_F(TrayTest, OnlyARightPressOnTheIconReachesTheHandler) {
    shell_->ShowTrayIcon(*window_, "Hemu");
    ASSERT_EQ(CurrentProc(), TrayProc());
    struct Case {
        const char* what;
        UINT mouseMessage;
        WORD highWord;
        int presses;
    };
    const Case cases[] = {
        {"right press", WM_RBUTTONDOWN, 0, 1},
        {"right press, icon id in the high word", WM_RBUTTONDOWN, Win32Shell::kTrayIconId, 1},
        {"right release", WM_RBUTTONUP, 0, 0},
        {"left press", WM_LBUTTONDOWN, 0, 0},
        {"left release", WM_LBUTTONUP, 0, 0},
        {"left double-click", WM_LBUTTONDBLCLK, 0, 0},
        {"right double-click", WM_RBUTTONDBLCLK, 0, 0},
        {"pointer move", WM_MOUSEMOVE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        presses_ = 0;
        Recorder::seen.clear();
        // Every icon event goes on to the predecessor, whose answer comes back.
        EXPECT_EQ(IconEvent(c.mouseMessage, c.highWord), Recorder::kAnswer);
        EXPECT_EQ(presses_, c.presses);
        EXPECT_EQ(Recorder::seen, std::vector<UINT>{Win32Shell::kTrayMessage});
    }
    // A right press with another message number is not the icon's.
    presses_ = 0;
    ::SendMessageW(hwnd_, WM_USER + 2, 0, WM_RBUTTONDOWN);
    EXPECT_EQ(presses_, 0);
}

TEST_F(TrayTest, OtherMessagesReachTheWindowsOwnHandling) {
    shell_->ShowTrayIcon(*window_, "Hemu");
    Recorder::seen.clear();
    ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    EXPECT_EQ(events_.closeRequests, 1);
    EXPECT_EQ(Recorder::seen, std::vector<UINT>{WM_CLOSE});
    EXPECT_EQ(presses_, 0);
}

TEST_F(TrayTest, NoRightPressAfterHiding) {
    shell_->ShowTrayIcon(*window_, "Hemu");
    shell_->HideTrayIcon(*window_);
    Recorder::seen.clear();
    EXPECT_EQ(IconEvent(WM_RBUTTONDOWN), Recorder::kAnswer);
    EXPECT_EQ(presses_, 0);
    EXPECT_EQ(Recorder::seen.size(), 1u);
}

// The menu's "tray icon" command runs inside the right press and hides the
// icon, putting the own procedure back, before the press is passed on.
TEST_F(TrayTest, HandlerThatHidesTheIconStillPassesThePressOn) {
    const LONG_PTR own = CurrentProc();
    shell_->ShowTrayIcon(*window_, "Hemu");
    shell_->SetTrayRightPressHandler([&] {
        ++presses_;
        shell_->HideTrayIcon(*window_);
    });
    Recorder::seen.clear();
    EXPECT_EQ(IconEvent(WM_RBUTTONDOWN), Recorder::kAnswer);
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(Recorder::seen, std::vector<UINT>{Win32Shell::kTrayMessage});
    EXPECT_EQ(CurrentProc(), own);
}

// Another program's subclass put in front of ours (an accessibility tool,
// a hook) calls ours as its predecessor, so hiding keeps the chain whole.
TEST_F(TrayTest, ASubclassInFrontKeepsItsChainAcrossHideAndShow) {
    shell_->ShowTrayIcon(*window_, "Hemu");
    Outer::next = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, Outer::Address()));
    ASSERT_EQ(reinterpret_cast<LONG_PTR>(Outer::next), TrayProc());
    shell_->HideTrayIcon(*window_);
    EXPECT_EQ(CurrentProc(), Outer::Address());
    Recorder::seen.clear();
    EXPECT_EQ(IconEvent(WM_RBUTTONDOWN), Recorder::kAnswer);
    EXPECT_EQ(presses_, 0) << "hidden: the press is passed on only";
    EXPECT_EQ(Recorder::seen.size(), 1u);
    // Shown again, the tray procedure still in the chain is used, not put
    // in a second time.
    shell_->ShowTrayIcon(*window_, "Hemu");
    EXPECT_EQ(CurrentProc(), Outer::Address());
    Recorder::seen.clear();
    EXPECT_EQ(IconEvent(WM_RBUTTONDOWN), Recorder::kAnswer);
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(Recorder::seen.size(), 1u);
    // With the shell gone the tray procedure only passes messages on.
    shell_.reset();
    Recorder::seen.clear();
    EXPECT_EQ(IconEvent(WM_RBUTTONDOWN), Recorder::kAnswer);
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(Recorder::seen.size(), 1u);
}

// Each window reaches its own shell: nothing is shared between them.
TEST_F(TrayTest, TwoShellsOnTwoWindowsEachGetTheirOwnPresses) {
    ClosingEvents otherEvents;
    platform::WindowDesc otherDesc = desc_;
    otherDesc.name = "other";
    auto other = TheToolkit().CreateWindow(otherDesc, otherEvents);
    const HWND otherHwnd = static_cast<Win32Window&>(*other).Handle();
    ASSERT_NE(otherHwnd, nullptr);
    Win32Shell otherShell(::GetModuleHandleW(nullptr));
    int otherPresses = 0;
    otherShell.SetTrayRightPressHandler([&] { ++otherPresses; });
    shell_->ShowTrayIcon(*window_, "Hemu");
    otherShell.ShowTrayIcon(*other, "Other");
    IconEvent(WM_RBUTTONDOWN);
    ::SendMessageW(otherHwnd, Win32Shell::kTrayMessage, Win32Shell::kTrayIconId, WM_RBUTTONDOWN);
    ::SendMessageW(otherHwnd, Win32Shell::kTrayMessage, Win32Shell::kTrayIconId, WM_RBUTTONDOWN);
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(otherPresses, 2);
    otherShell.HideTrayIcon(*other);
    other->Destroy();
}

TEST_F(TrayTest, IconIsAddedAndDeleted) {
    EXPECT_TRUE(shell_->ShowTrayIcon(*window_, "Hemu"));
    EXPECT_TRUE(shell_->HideTrayIcon(*window_));
    // Deleting an icon that is not there fails and harms nothing.
    EXPECT_FALSE(shell_->HideTrayIcon(*window_));
}

TEST_F(TrayTest, RestartedTaskbarGetsTheIconBack) {
    ASSERT_TRUE(shell_->ShowTrayIcon(*window_, "Hemu"));
    ASSERT_TRUE(ShellForgetsIcon());
    Recorder::seen.clear();
    BroadcastTaskbarCreated();
    EXPECT_EQ(Recorder::seen.size(), 1u) << "the broadcast is passed on too";
    EXPECT_TRUE(ShellForgetsIcon()) << "the icon was not added again";
}

// The same message comes on a DPI change, with the icon still there: it is
// modified in place, not added a second time.
TEST_F(TrayTest, TaskbarMessageWithTheIconStillThereLeavesOneIcon) {
    ASSERT_TRUE(shell_->ShowTrayIcon(*window_, "Hemu"));
    BroadcastTaskbarCreated();
    EXPECT_TRUE(ShellForgetsIcon());
    EXPECT_FALSE(ShellForgetsIcon());
}

TEST_F(TrayTest, HiddenIconStaysHiddenWhenTheTaskbarRestarts) {
    ASSERT_TRUE(shell_->ShowTrayIcon(*window_, "Hemu"));
    ASSERT_TRUE(shell_->HideTrayIcon(*window_));
    BroadcastTaskbarCreated();
    EXPECT_FALSE(ShellForgetsIcon());
}

TEST_F(TrayTest, GoneWindowIsRefused) {
    window_->Destroy();
    EXPECT_FALSE(shell_->ShowTrayIcon(*window_, "Hemu"));
    EXPECT_FALSE(shell_->HideTrayIcon(*window_));
    EXPECT_FALSE(shell_->SetTrayTooltip(*window_, "Hemu"));
}

}  // namespace
}  // namespace hemu::win32
