#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/fake/fake_platform.h"
#include "shell/mod_wnd_proc.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using platform::CloseReason;
using platform::MouseButton;

constexpr auto kOwnProc = fake::FakeShell::kOwnProc;
constexpr auto kTrayProc = fake::FakeShell::kTrayProc;

const std::string kSetTrayProc = "set proc " + std::to_string(kTrayProc);
const Calls kPopup{"foreground Form1", "doevents", "popup mnuFILE"};

class MenuTest : public AppTest {
protected:
    void SetUp() override { UseTwoInterfaces(); }
    platform::WindowProc StripProc() { return fake.shell.ProcOf(Strip().Window()); }
    void Choose(const char* entry) { app->RunMenuCommand(entry); }
};

// ---- Tray icon --------------------------------------------------------------

class TrayToggleTest : public MenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TrayToggleTest, OffAndOnTwiceSavesTheStripsOwnProcedure) {
    const bool onAtStart = GetParam();
    ASSERT_TRUE(StartApp(onAtStart ? "[Check]\r\nTaskDisp=1\r\n" : ""));
    bool shown = onAtStart;
    long installs = onAtStart ? 1 : 0;
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        Choose("TasDis");
        shown = !shown;
        if (shown) ++installs;
        EXPECT_EQ(MenuChecked("TasDis"), shown);
        EXPECT_EQ(fake.shell.trayShown, shown);
        EXPECT_EQ(StripProc(), shown ? kTrayProc : kOwnProc);
        EXPECT_EQ(app->Tray().PrevWindowProc(), kOwnProc);
        EXPECT_EQ(CallCount(kSetTrayProc), installs) << "replaced once per showing";
    }
}

INSTANTIATE_TEST_SUITE_P(IconAtStart, TrayToggleTest, ::testing::Bool());

TEST_F(MenuTest, TrayTooltipIsTheProgramsName) {
    ASSERT_TRUE(StartApp());
    Choose("TasDis");
    EXPECT_EQ(fake.shell.tooltip, "Hemu");
}

// The rules themselves, on a bare window.
class TrayRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        desc.name = "Form1";
        window = tk.CreateWindow(desc, events);
        tk.calls.clear();
    }
    Calls SetProcCalls() const { return CallsStartingWith(tk.calls, "set proc"); }

    fake::FakeToolkit tk;
    fake::FakeShell shell{tk};
    platform::WindowDesc desc;
    platform::WindowEvents events;
    std::unique_ptr<platform::Window> window;
    ModWndProc tray{shell};
};

TEST_F(TrayRulesTest, RemovingWhenNeverShownLeavesTheProcedureUntouched) {
    tray.RemoveTrayIcon(*window);
    tray.RemoveTrayIcon(*window);
    EXPECT_TRUE(SetProcCalls().empty());
    EXPECT_EQ(shell.ProcOf(*window), kOwnProc);
    EXPECT_FALSE(shell.trayShown);
}

TEST_F(TrayRulesTest, SecondRemovalChangesNothing) {
    tray.AddTrayIcon(*window);
    tray.RemoveTrayIcon(*window);
    const auto proc = shell.ProcOf(*window);
    const auto prev = tray.PrevWindowProc();
    const bool shown = shell.trayShown;
    tray.RemoveTrayIcon(*window);
    EXPECT_EQ(shell.ProcOf(*window), proc);
    EXPECT_EQ(shell.ProcOf(*window), kOwnProc);
    EXPECT_EQ(tray.PrevWindowProc(), prev);
    EXPECT_EQ(shell.trayShown, shown);
    EXPECT_FALSE(tray.TrayProcInstalled());
}

TEST_F(TrayRulesTest, RepeatedAddNeverMakesTheTrayProcedureItsOwnPredecessor) {
    tray.AddTrayIcon(*window);
    tray.AddTrayIcon(*window);
    EXPECT_EQ(tray.PrevWindowProc(), kOwnProc);
    EXPECT_EQ(shell.ProcOf(*window), kTrayProc);
    tray.RemoveTrayIcon(*window);
    EXPECT_EQ(shell.ProcOf(*window), kOwnProc);
    EXPECT_FALSE(shell.trayShown);
}

TEST_F(TrayRulesTest, AnotherProcedureInPlaceIsTheOneRestored) {
    // Whatever stood before the tray procedure comes back, not a fixed one.
    constexpr platform::WindowProc kOther = 0x3000;
    shell.SetWindowProc(*window, kOther);
    tray.AddTrayIcon(*window);
    EXPECT_EQ(tray.PrevWindowProc(), kOther);
    tray.RemoveTrayIcon(*window);
    EXPECT_EQ(shell.ProcOf(*window), kOther);
}

TEST_F(MenuTest, IconPressesOnlyTheRightButtonOpensTheMenu) {
    const std::pair<MouseButton, Calls> cases[] = {
        {MouseButton::Right, kPopup},
        {MouseButton::Left, {}},
        {MouseButton::Middle, {}},
    };
    ASSERT_TRUE(StartApp("[Check]\r\nTaskDisp=1\r\n"));
    for (const auto& [button, calls] : cases) {
        SCOPED_TRACE(static_cast<int>(button));
        const auto from = CallsSoFar();
        fake.shell.PressIcon(button);
        EXPECT_EQ(CallsSince(from), calls);
    }
}

TEST_F(MenuTest, TheIconsMenuRunsTheChosenCommandAfterItCloses) {
    ASSERT_TRUE(StartApp("[Check]\r\nTaskDisp=1\r\n"));
    fake.toolkit.menuChoices = {"WinCha"};
    fake.shell.PressIcon(MouseButton::Right);
    EXPECT_FALSE(MenuChecked("WinCha"));

    fake.toolkit.menuChoices = {"setting"};
    const auto from = CallsSoFar();
    fake.shell.PressIcon(MouseButton::Right);
    ExpectCallsInOrder(CallsSince(from), {"popup mnuFILE", "create Form2"});
    EXPECT_NE(app->Options(), nullptr);
}

TEST_F(MenuTest, EndFromTheIconsMenu) {
    ASSERT_TRUE(StartApp("[Check]\r\nTaskDisp=1\r\n"));
    fake.toolkit.menuChoices = {"exit"};
    fake.shell.PressIcon(MouseButton::Right);
    EXPECT_FALSE(Strip().Loaded());
    EXPECT_FALSE(fake.shell.trayShown);
    EXPECT_EQ(StripProc(), kOwnProc);
    EXPECT_EQ(fake.toolkit.quitStatus, 0);
}

// ---- Commands ---------------------------------------------------------------

TEST_F(MenuTest, OptionPausesPlacementAndOpensOneDialog) {
    // Each way the dialog can close sets the placement timer going again.
    const std::pair<const char*, void (*)(fake::FakeWindow&)> closings[] = {
        {"OK", [](fake::FakeWindow& w) { w.Events().OnClick("Command1"); }},
        {"Cancel", [](fake::FakeWindow& w) { w.Events().OnClick("Command2"); }},
        {"title bar", [](fake::FakeWindow& w) { w.Events().OnQueryUnload(CloseReason::User); }},
    };
    ASSERT_TRUE(StartApp());
    long created = 0;
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        Choose("setting");
        ++created;
        EXPECT_EQ(Strip().Timer1().Interval(), 0);
        EXPECT_EQ(Strip().Timer2().Interval(), 1000) << "sampling goes on";
        ASSERT_NE(app->Options(), nullptr);
        EXPECT_TRUE(Window("Form2").IsVisible());

        const auto from = CallsSoFar();
        Choose("setting");
        EXPECT_EQ(CallCount("create Form2"), created) << "no second dialog";
        EXPECT_GE(CallIndex("front Form2", from), 0);
        EXPECT_EQ(Strip().Timer1().Interval(), 0);

        close(Window("Form2"));
        EXPECT_EQ(app->Options(), nullptr);
        EXPECT_EQ(Strip().Timer1().Interval(), 100);
    }
}

TEST_F(MenuTest, ChangeNetworkInterfacePlacesTheChooserWithoutCorrection) {
    struct Case {
        double stripLeft, stripTop, left, top;
    };
    const Case cases[] = {
        {300, 300, -1700, 550},  // the design place: partly off the screen
        {0, 0, -2000, 250},
        {9000, 4500, 7000, 4750},
        {1000, -400, -1000, -150},
    };
    ASSERT_TRUE(StartApp());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stripLeft);
        DragStripTo(c.stripLeft, c.stripTop);
        Choose("network");
        auto& chooser = app->Chooser();
        EXPECT_EQ(chooser.Desc().leftTw, c.left);
        EXPECT_EQ(chooser.Desc().topTw, c.top);
        EXPECT_TRUE(chooser.Window().IsVisible());
        EXPECT_EQ(Strip().Desc().leftTw, c.stripLeft) << "the strip stays";
        EXPECT_EQ(Strip().Desc().topTw, c.stripTop);
        chooser.Hide();
    }
}

TEST_F(MenuTest, ChaseToggleOnlyFlipsTheMark) {
    ASSERT_TRUE(StartApp());
    const double left = Strip().Desc().leftTw, top = Strip().Desc().topTw;
    for (const bool expected : {false, true, false}) {
        const auto from = CallsSoFar();
        Choose("WinCha");
        EXPECT_EQ(MenuChecked("WinCha"), expected);
        EXPECT_EQ(CallsStartingWith(CallsSince(from), "move Form1"), Calls{});
        EXPECT_EQ(Strip().Desc().leftTw, left);
        EXPECT_EQ(Strip().Desc().topTw, top);
        EXPECT_EQ(Strip().Timer1().Interval(), 100);
    }
    // Off: the next tick records where the strip stands.
    fake.toolkit.Advance(100);
    EXPECT_EQ(Strip().Placement.SavedLeft, 300);
    EXPECT_EQ(Strip().Placement.SavedTop, 300);
}

TEST_F(MenuTest, AboutOpensOneBoxThatShowsWhereTheSettingsLive) {
    fake.files.folder = "D:\\Tools\\Hemu";
    ASSERT_TRUE(StartApp());
    Choose("About");
    ASSERT_NE(app->About(), nullptr);
    EXPECT_EQ(CallCount("create AboutFrm"), 1);
    auto& box = Window("AboutFrm");
    EXPECT_TRUE(box.IsVisible());
    auto* text = platform::FindControl(box.Desc(), "Text1");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->caption, "D:\\Tools\\Hemu\\Hemu.ini");
    EXPECT_EQ(text->kind, platform::ControlKind::ReadOnlyText) << "selectable, not editable";
    EXPECT_EQ(platform::FindControl(box.Desc(), "Label8")->caption, "Hemu  ver 1.66");
    EXPECT_TRUE(box.Desc().systemPlaced && !box.Desc().centred) << "placed by the window system";
    EXPECT_TRUE(box.Desc().toolFrame);

    const auto from = CallsSoFar();
    Choose("About");
    // A second box would have replaced the first, and `box` with it.
    ASSERT_EQ(CallCount("create AboutFrm"), 1) << "no second box";
    EXPECT_GE(CallIndex("front AboutFrm", from), 0);

    box.Events().OnClick("Command1");
    EXPECT_TRUE(box.destroyed);
    EXPECT_EQ(app->About(), nullptr);
    EXPECT_TRUE(Strip().Loaded());
    EXPECT_EQ(fake.toolkit.quitStatus, -1) << "the strip is still running";

    Choose("About");
    EXPECT_EQ(CallCount("create AboutFrm"), 2) << "loaded afresh";
    EXPECT_NE(app->About(), nullptr);
    EXPECT_TRUE(Window("AboutFrm").IsVisible());
}

TEST_F(MenuTest, AboutBoxIgnoresOtherClicks) {
    ASSERT_TRUE(StartApp());
    Choose("About");
    for (const char* control : {"Text1", "Image1", "Label8", "Label9"}) {
        Window("AboutFrm").Events().OnClick(control);
        EXPECT_NE(app->About(), nullptr) << control;
    }
}

TEST_F(MenuTest, MenuClosedWithoutAChoiceRunsNothing) {
    ASSERT_TRUE(StartApp("[Check]\r\nTaskDisp=1\r\n"));
    struct Source {
        const char* name;
        std::function<void()> press;
    };
    const Source sources[] = {
        {"grip", [this] { Strip().OnMouseDown("Image1", MouseButton::Right); }},
        {"icon", [this] { fake.shell.PressIcon(MouseButton::Right); }},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        const int writes = fake.files.writes;
        const auto from = CallsSoFar();
        s.press();
        EXPECT_EQ(CallsSince(from), kPopup);
        EXPECT_TRUE(MenuChecked("WinCha"));
        EXPECT_TRUE(MenuChecked("TasDis"));
        EXPECT_TRUE(fake.shell.trayShown);
        EXPECT_EQ(Strip().Timer1().Interval(), 100);
        EXPECT_EQ(fake.files.writes, writes);
        EXPECT_TRUE(Strip().Loaded());
    }
}

TEST_F(MenuTest, NamesWithoutACommandRunNothing) {
    ASSERT_TRUE(StartApp());
    for (const char* entry : {"", "fil", "fil3", "mnuFILE", "End(&X)", "EXIT"}) {
        const auto from = CallsSoFar();
        Choose(entry);
        EXPECT_TRUE(CallsSince(from).empty()) << entry;
        EXPECT_TRUE(Strip().Loaded()) << entry;
    }
}

// ---- Mouse on the strip -----------------------------------------------------

TEST_F(MenuTest, OnlyTheGripAnswersTheMouse) {
    struct Case {
        const char* element;
        MouseButton button;
        Calls calls;
    };
    const Case cases[] = {
        {"Image1", MouseButton::Left, {"drag Form1"}},
        {"Image1", MouseButton::Right, kPopup},
        {"Image1", MouseButton::Middle, {}},
        {"Label1", MouseButton::Left, {}},
        {"Label1", MouseButton::Right, {}},
        {"Label1", MouseButton::Middle, {}},
        {"Shape1", MouseButton::Left, {}},
        {"Shape9", MouseButton::Right, {}},
        {"Line1", MouseButton::Left, {}},
        {"Form1", MouseButton::Right, {}},
    };
    ASSERT_TRUE(StartApp());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + std::to_string(static_cast<int>(c.button)));
        const auto from = CallsSoFar();
        Strip().OnMouseDown(c.element, c.button);
        EXPECT_EQ(CallsSince(from), c.calls);
    }
}

TEST_F(MenuTest, DroppedStripIsRecordedByTheNextTickWithChaseOff) {
    ASSERT_TRUE(StartApp());
    Choose("WinCha");
    ASSERT_FALSE(MenuChecked("WinCha"));
    fake.toolkit.Advance(100);
    ASSERT_EQ(Strip().Placement.SavedLeft, 300);

    DragStripTo(6000, 4500);
    EXPECT_EQ(Strip().Desc().leftTw, 6000);
    EXPECT_EQ(Strip().Desc().topTw, 4500);
    EXPECT_EQ(Strip().Placement.SavedLeft, 300) << "the press itself stores nothing";

    const auto from = CallsSoFar();
    fake.toolkit.Advance(100);
    EXPECT_EQ(Strip().Placement.SavedLeft, 6000);
    EXPECT_EQ(Strip().Placement.SavedTop, 4500);
    EXPECT_EQ(CallsStartingWith(CallsSince(from), "move Form1"), Calls{});
}

TEST_F(MenuTest, GripMenuRunsTheChosenCommand) {
    ASSERT_TRUE(StartApp());
    fake.toolkit.menuChoices = {"TasDis"};
    Strip().OnMouseDown("Image1", MouseButton::Right);
    EXPECT_TRUE(MenuChecked("TasDis"));
    EXPECT_TRUE(fake.shell.trayShown);

    fake.toolkit.menuChoices = {"exit"};
    Strip().OnMouseDown("Image1", MouseButton::Right);
    EXPECT_FALSE(Strip().Loaded());
    EXPECT_EQ(fake.toolkit.quitStatus, 0);

    // A strip that has gone answers no more presses.
    const auto from = CallsSoFar();
    Strip().OnMouseDown("Image1", MouseButton::Right);
    Strip().OnMouseDown("Image1", MouseButton::Left);
    EXPECT_TRUE(CallsSince(from).empty());
}

}  // namespace
}  // namespace hemu
