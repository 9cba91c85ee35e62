#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/popup_menu.h"
#include "platform/fake/fake_platform.h"
#include "tray/tray_icon.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using platform::CloseReason;
using platform::MouseButton;

const Calls kPopup{"foreground strip", "doevents", "popup popup"};

class MenuTest : public AppTest {
protected:
    void SetUp() override { UseTwoInterfaces(); }
    void Choose(MenuCommand command) { app->RunMenuCommand(command); }
};

// ---- Tray icon --------------------------------------------------------------

class TrayToggleTest : public MenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TrayToggleTest, OffAndOnTwiceShowsTheIconOncePerShowing) {
    const bool onAtStart = GetParam();
    ASSERT_TRUE(StartApp(onAtStart ? "[Check]\r\nTaskDisp=1\r\n" : ""));
    bool shown = onAtStart;
    long installs = onAtStart ? 1 : 0;
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        Choose(MenuCommand::ToggleTrayIcon);
        shown = !shown;
        if (shown) ++installs;
        EXPECT_EQ(MenuChecked("trayIcon"), shown);
        EXPECT_EQ(fake.shell.trayShown, shown);
        EXPECT_EQ(app->Tray().Shown(), shown);
        EXPECT_EQ(CallCount("tray add"), installs) << "shown once per showing";
    }
}

INSTANTIATE_TEST_SUITE_P(IconAtStart, TrayToggleTest, ::testing::Bool());

TEST_F(MenuTest, TrayTooltipIsTheProgramsName) {
    ASSERT_TRUE(StartApp());
    Choose(MenuCommand::ToggleTrayIcon);
    EXPECT_EQ(fake.shell.tooltip, "Hemu");
}

// Ticked on a desktop without a notification area, the icon has nowhere to
// show: the user is told once a session, and the setting is kept for a
// desktop that has one.
TEST_F(MenuTest, TrayIconWithoutANotificationAreaIsToldOnce) {
    ASSERT_TRUE(StartApp());
    fake.shell.trayArea = false;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Choose(MenuCommand::ToggleTrayIcon);
        EXPECT_TRUE(MenuChecked("trayIcon"));
        EXPECT_TRUE(fake.shell.trayShown) << "Qt adds it once an area starts";
        Choose(MenuCommand::ToggleTrayIcon);
    }
    ASSERT_EQ(fake.toolkit.errors.size(), 1u);
    EXPECT_NE(fake.toolkit.errors[0].find("no notification area"), std::string::npos) << fake.toolkit.errors[0];
    fake.toolkit.errors.clear();
    fake.shell.trayArea = true;
    Choose(MenuCommand::ToggleTrayIcon);
    EXPECT_TRUE(fake.toolkit.errors.empty());
}

// The menu takes the keyboard from the user's window; a command that opens
// no window of ours gives it back, so what the user types next is not lost.
TEST_F(MenuTest, TheKeyboardGoesBackToTheWindowThatHadIt) {
    ASSERT_TRUE(StartApp());
    constexpr platform::WindowHandle kUsersWindow = 4242;
    const struct {
        const char* choice;
        bool handedBack;
    } cases[] = {
        {"", true},  // closed without a choice
        {"chase", true},
        {"trayIcon", true},
        {"hideInFullScreen", true},
        {"startAtLogin", true},
        {"options", false},
        {"chooseInterface", false},
        {"history", false},
        {"about", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        fake.desktop.foreground = kUsersWindow;
        fake.desktop.calls.clear();
        fake.toolkit.menuChoices.push_back(c.choice);
        app->ShowPopupMenu();
        const bool handedBack =
            std::count(fake.desktop.calls.begin(), fake.desktop.calls.end(), "Activate 4242") == 1;
        EXPECT_EQ(handedBack, c.handedBack);
    }
    // The strip itself had it: nothing to give back.
    fake.desktop.foreground = fake.desktop.HandleOf(Strip().Window());
    fake.desktop.calls.clear();
    fake.toolkit.menuChoices.push_back("chase");
    app->ShowPopupMenu();
    EXPECT_EQ(std::count_if(fake.desktop.calls.begin(), fake.desktop.calls.end(),
                            [](const std::string& call) { return call.starts_with("Activate"); }),
              0);
}

// The rules themselves, on a bare window.
class TrayRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        desc.name = "strip";
        window = tk.CreateWindow(desc, events);
        tk.calls.clear();
    }
    Calls TrayCalls() const { return CallsStartingWith(tk.calls, "tray "); }

    // Members are built in this order and destroyed in reverse. The shell is built from tk and the
    // tray from the shell, so each must stay below what it uses.
    fake::FakeToolkit tk;
    fake::FakeShell shell{tk};
    platform::WindowDesc desc;
    platform::WindowEvents events;
    std::unique_ptr<platform::Window> window;
    TrayIcon tray{shell};
};

TEST_F(TrayRulesTest, HidingIsSafeInAnyState) {
    // Never shown, then twice after showing: each asks the shell, which
    // refuses what is already so.
    tray.Hide(*window);
    EXPECT_FALSE(shell.trayShown);
    tray.Show(*window);
    tray.Hide(*window);
    tray.Hide(*window);
    EXPECT_FALSE(shell.trayShown);
    EXPECT_FALSE(tray.Shown());
    EXPECT_EQ(TrayCalls(), (Calls{"tray remove", "tray add", "tray remove", "tray remove"}));
}

TEST_F(TrayRulesTest, RepeatedShowLeavesOneIconThatOneHideRemoves) {
    tray.Show(*window);
    tray.Show(*window);
    EXPECT_TRUE(shell.trayShown);
    tray.Hide(*window);
    EXPECT_FALSE(shell.trayShown);
    shell.PressIcon(MouseButton::Right);
}

TEST_F(TrayRulesTest, OnlyAShownIconReportsItsRightPress) {
    int presses = 0;
    shell.SetTrayRightPressHandler([&] { ++presses; });
    shell.PressIcon(MouseButton::Right);
    tray.Show(*window);
    shell.PressIcon(MouseButton::Right);
    tray.Hide(*window);
    shell.PressIcon(MouseButton::Right);
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, IconPressesOnlyTheRightButtonOpensTheMenu) {
    // An empty list demands no platform call whatever, which is stricter than demanding no menu.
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
    fake.toolkit.menuChoices = {"chase"};
    fake.shell.PressIcon(MouseButton::Right);
    // Chase is on at start, so a cleared mark shows that the command ran; a second run would have
    // set it again.
    EXPECT_FALSE(MenuChecked("chase"));

    fake.toolkit.menuChoices = {"options"};
    const auto from = CallsSoFar();
    fake.shell.PressIcon(MouseButton::Right);
    // The dialog must be created after the popup call, not before the menu has had its answer.
    ExpectCallsInOrder(CallsSince(from), {"popup popup", "create options"});
    EXPECT_NE(app->OpenOptionsDialog(), nullptr);
}

TEST_F(MenuTest, EndFromTheIconsMenu) {
    ASSERT_TRUE(StartApp("[Check]\r\nTaskDisp=1\r\n"));
    fake.toolkit.menuChoices = {"end"};
    fake.shell.PressIcon(MouseButton::Right);
    EXPECT_FALSE(app->Running());
    EXPECT_FALSE(fake.shell.trayShown);
    EXPECT_EQ(fake.toolkit.quitStatus, 0);
}

// ---- Commands ---------------------------------------------------------------

TEST_F(MenuTest, OptionPausesPlacementAndOpensOneDialog) {
    // Each way the dialog can close sets the placement timer going again.
    const std::pair<const char*, void (*)(fake::FakeWindow&)> closings[] = {
        {"OK", [](fake::FakeWindow& w) { w.Events().OnClick("okButton"); }},
        {"Cancel", [](fake::FakeWindow& w) { w.Events().OnClick("cancelButton"); }},
        {"title bar", [](fake::FakeWindow& w) { w.Events().OnQueryUnload(CloseReason::User); }},
    };
    ASSERT_TRUE(StartApp());
    long created = 0;
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        Choose(MenuCommand::Options);
        ++created;
        EXPECT_EQ(app->PlacementTimer().Interval(), 0);
        EXPECT_EQ(app->SamplingTimer().Interval(), 1000) << "sampling goes on";
        ASSERT_NE(app->OpenOptionsDialog(), nullptr);
        EXPECT_TRUE(Window("options").IsVisible());

        const auto from = CallsSoFar();
        Choose(MenuCommand::Options);
        EXPECT_EQ(CallCount("create options"), created) << "no second dialog";
        EXPECT_GE(CallIndex("front options", from), 0);
        EXPECT_EQ(app->PlacementTimer().Interval(), 0);

        close(Window("options"));
        EXPECT_EQ(app->OpenOptionsDialog(), nullptr);
        EXPECT_EQ(app->PlacementTimer().Interval(), kPlacementIntervalMs);
    }
}

TEST_F(MenuTest, ChangeNetworkInterfacePlacesTheChooserWithoutCorrection) {
    struct Case {
        double stripLeft, stripTop, left, top;
    };
    // Each expected place is the strip's left less 2000 and its top plus 250: 9000, 4500 gives
    // 7000, 4750. Negative results are kept, as in 1000, -400 giving -1000, -150.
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
        Choose(MenuCommand::ChooseInterface);
        auto& chooser = app->Chooser();
        EXPECT_EQ(chooser.Desc().leftTw, c.left);
        EXPECT_EQ(chooser.Desc().topTw, c.top);
        EXPECT_TRUE(chooser.Window().IsVisible());
        EXPECT_EQ(Strip().Desc().leftTw, c.stripLeft) << "the strip stays";
        EXPECT_EQ(Strip().Desc().topTw, c.stripTop);
        // Hidden again so that the next round's visibility check depends on the command and not on
        // the round before.
        chooser.Hide();
    }
}

TEST_F(MenuTest, ChaseToggleOnlyFlipsTheMark) {
    ASSERT_TRUE(StartApp());
    const double left = Strip().Desc().leftTw, top = Strip().Desc().topTw;
    for (const bool expected : {false, true, false}) {
        const auto from = CallsSoFar();
        Choose(MenuCommand::ToggleChase);
        EXPECT_EQ(MenuChecked("chase"), expected);
        EXPECT_EQ(CallsStartingWith(CallsSince(from), "move strip"), Calls{});
        EXPECT_EQ(Strip().Desc().leftTw, left);
        EXPECT_EQ(Strip().Desc().topTw, top);
        EXPECT_EQ(app->PlacementTimer().Interval(), kPlacementIntervalMs);
    }
    // Off: the next tick records where the strip stands.
    fake.toolkit.Advance(100);
    EXPECT_EQ(app->Placement().savedLeft, 300);
    EXPECT_EQ(app->Placement().savedTop, 300);
}

TEST_F(MenuTest, AboutOpensOneBoxThatShowsWhereTheSettingsLive) {
    // Set before the start, since the default settings path is this folder followed by Hemu.ini.
    fake.files.folder = "D:\\Tools\\Hemu";
    ASSERT_TRUE(StartApp());
    Choose(MenuCommand::About);
    ASSERT_NE(app->OpenAboutBox(), nullptr);
    EXPECT_EQ(CallCount("create about"), 1);
    auto& box = Window("about");
    EXPECT_TRUE(box.IsVisible());
    auto* text = platform::FindControl(box.Desc(), "settingsPath");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->caption, "D:\\Tools\\Hemu\\Hemu.ini");
    EXPECT_EQ(text->kind, platform::ControlKind::ReadOnlyText) << "selectable, not editable";
    EXPECT_EQ(platform::FindControl(box.Desc(), "title")->caption, "Hemu  ver 1.66");
    EXPECT_TRUE(box.Desc().systemPlaced && !box.Desc().centred) << "placed by the window system";
    EXPECT_TRUE(box.Desc().toolFrame);

    const auto from = CallsSoFar();
    Choose(MenuCommand::About);
    // A second box would have replaced the first, and `box` with it.
    ASSERT_EQ(CallCount("create about"), 1) << "no second box";
    EXPECT_GE(CallIndex("front about", from), 0);

    box.Events().OnClick("okButton");
    // Reads the reference taken before the click, so the fake window object has to outlive its own
    // destruction.
    EXPECT_TRUE(box.destroyed);
    EXPECT_EQ(app->OpenAboutBox(), nullptr);
    EXPECT_TRUE(app->Running());
    EXPECT_EQ(fake.toolkit.quitStatus, -1) << "the strip is still running";

    Choose(MenuCommand::About);
    EXPECT_EQ(CallCount("create about"), 2) << "loaded afresh";
    EXPECT_NE(app->OpenAboutBox(), nullptr);
    EXPECT_TRUE(Window("about").IsVisible());
}

TEST_F(MenuTest, ASettingsFileNamedOnTheCommandLineIsTheOneReadWrittenAndShown) {
    fake.files.folder = "D:\\Tools\\Hemu";
    const std::string chosen = "E:\\Profiles\\work.ini";
    // 250 differs from the default scale of 10, so falling back to defaults would be noticed.
    fake.files.files[chosen] = "[ComRange]\r\nsendVol= 250\r\n";
    chosenSettingsFile = chosen;
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(app->CurrentSettings().options.sendScale, 250) << "read from the chosen file";
    app->SaveAtShutdown();
    // This key is not in the text placed in the file above, so finding it proves that the save
    // went there.
    EXPECT_NE(fake.files.files[chosen].find("cd-x"), std::string::npos) << "written to the chosen file";
    EXPECT_EQ(fake.files.files.count(fake.IniPath()), 0u) << "Hemu.ini in the settings folder is left alone";
    Choose(MenuCommand::About);
    ASSERT_NE(app->OpenAboutBox(), nullptr);
    EXPECT_EQ(platform::FindControl(Window("about").Desc(), "settingsPath")->caption, chosen);
}

// The same box stays open through the loop; a control that closed it would fail at its own name.
TEST_F(MenuTest, AboutBoxIgnoresOtherClicks) {
    ASSERT_TRUE(StartApp());
    Choose(MenuCommand::About);
    for (const char* control : {"settingsPath", "icon", "title", "licence"}) {
        Window("about").Events().OnClick(control);
        EXPECT_NE(app->OpenAboutBox(), nullptr) << control;
    }
}

TEST_F(MenuTest, MenuClosedWithoutAChoiceRunsNothing) {
    ASSERT_TRUE(StartApp("[Check]\r\nTaskDisp=1\r\n"));
    struct Source {
        const char* name;
        std::function<void()> press;
    };
    const Source sources[] = {
        {"grip", [this] { Strip().OnMouseDown("grip", MouseButton::Right); }},
        {"icon", [this] { fake.shell.PressIcon(MouseButton::Right); }},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        const int writes = fake.files.writes;
        const auto from = CallsSoFar();
        s.press();
        EXPECT_EQ(CallsSince(from), kPopup);
        EXPECT_TRUE(MenuChecked("chase"));
        EXPECT_TRUE(MenuChecked("trayIcon"));
        EXPECT_TRUE(fake.shell.trayShown);
        EXPECT_EQ(app->PlacementTimer().Interval(), kPlacementIntervalMs);
        EXPECT_EQ(fake.files.writes, writes);
        EXPECT_TRUE(app->Running());
    }
}

TEST_F(MenuTest, NamesWithoutACommandRunNothing) {
    ASSERT_TRUE(StartApp());
    // The menu's own name, separators, a caption and another spelling.
    for (const char* entry : {"", "separator4", "separator1", "popup", "End(&X)", "END"}) {
        // Names are matched exactly, case included: "end" ends the application, but "END" and the
        // visible caption give no command.
        EXPECT_EQ(CommandOfEntry(entry), std::nullopt) << entry;
        // Chosen from the menu: nothing follows the menu's own calls.
        fake.toolkit.menuChoices = {entry};
        const auto from = CallsSoFar();
        Strip().OnMouseDown("grip", MouseButton::Right);
        EXPECT_EQ(CallsSince(from), kPopup) << entry;
        EXPECT_TRUE(app->Running()) << entry;
    }
}

// ---- Mouse on the strip -----------------------------------------------------

TEST_F(MenuTest, OnlyTheGripAnswersTheMouse) {
    struct Case {
        const char* element;
        MouseButton button;
        Calls calls;
    };
    // The grip rows cover all three buttons, and the middle one does nothing even there. The row
    // "strip" shows that a press on the bare strip is not taken for the grip.
    const Case cases[] = {
        {"grip", MouseButton::Left, {"drag strip"}},
        {"grip", MouseButton::Right, kPopup},
        {"grip", MouseButton::Middle, {}},
        {"sendText", MouseButton::Left, {}},
        {"sendText", MouseButton::Right, {}},
        {"sendText", MouseButton::Middle, {}},
        {"sendBar", MouseButton::Left, {}},
        {"memoryBar", MouseButton::Right, {}},
        {"sendAverage", MouseButton::Left, {}},
        {"strip", MouseButton::Right, {}},
    };
    // No menu choice is queued, so the right press on the grip runs no command and the strip
    // remains for the later rows.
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
    Choose(MenuCommand::ToggleChase);
    ASSERT_FALSE(MenuChecked("chase"));
    fake.toolkit.Advance(100);
    // Fixes the recorded place before the drag, so that a later 6000 can come only from the tick
    // after it.
    ASSERT_EQ(app->Placement().savedLeft, 300);

    DragStripTo(6000, 4500);
    EXPECT_EQ(Strip().Desc().leftTw, 6000);
    EXPECT_EQ(Strip().Desc().topTw, 4500);
    EXPECT_EQ(app->Placement().savedLeft, 300) << "the press itself stores nothing";

    const auto from = CallsSoFar();
    fake.toolkit.Advance(100);
    EXPECT_EQ(app->Placement().savedLeft, 6000);
    EXPECT_EQ(app->Placement().savedTop, 4500);
    // Recording goes from the strip to the placement; the tick must not move the strip back to the
    // old place.
    EXPECT_EQ(CallsStartingWith(CallsSince(from), "move strip"), Calls{});
}

TEST_F(MenuTest, GripMenuRunsTheChosenCommand) {
    ASSERT_TRUE(StartApp());
    // Queued before the press, because the menu is answered and its command has run by the time
    // OnMouseDown returns.
    fake.toolkit.menuChoices = {"trayIcon"};
    Strip().OnMouseDown("grip", MouseButton::Right);
    EXPECT_TRUE(MenuChecked("trayIcon"));
    EXPECT_TRUE(fake.shell.trayShown);

    fake.toolkit.menuChoices = {"end"};
    Strip().OnMouseDown("grip", MouseButton::Right);
    EXPECT_FALSE(app->Running());
    EXPECT_EQ(fake.toolkit.quitStatus, 0);

    // A strip that has gone answers no more presses.
    const auto from = CallsSoFar();
    Strip().OnMouseDown("grip", MouseButton::Right);
    Strip().OnMouseDown("grip", MouseButton::Left);
    EXPECT_TRUE(CallsSince(from).empty());
}

TEST_F(MenuTest, ADesktopWithoutAnActiveWindowGreysChaseKeepsItsMarkAndSaysSoInTheAboutBox) {
    fake.files.files["C:\\Hemu\\Hemu.ini"] = "[TimeInterval]\r\nTime1=100\r\n";
    fake.files.folder = "C:\\Hemu";
    fake.desktop.chaseUnavailable = "no active window here";
    fake.desktop.note = "Desktop: somewhere";
    ASSERT_TRUE(StartApp());
    Strip().OnMouseDown("grip", MouseButton::Right);
    ASSERT_TRUE(fake.toolkit.shownMenu);
    const platform::MenuEntry* chase = fake.toolkit.shownMenu->Find("chase");
    ASSERT_NE(chase, nullptr);
    EXPECT_FALSE(chase->enabled);
    EXPECT_TRUE(chase->checked) << "the stored mode is kept";
    EXPECT_EQ(chase->toolTip, "no active window here");
    for (const auto& e : fake.toolkit.shownMenu->entries) {
        if (e.name != "chase") {
            EXPECT_TRUE(e.enabled) << e.name;
        }
    }
    EXPECT_TRUE(app->CurrentSettings().chase);

    Choose(MenuCommand::About);
    const platform::Control* note = platform::FindControl(Window("about").Desc(), "desktopNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->caption, "Desktop: somewhere");

    // Where the desktop can tell, nothing is greyed and the box has no note.
    platform::WindowDesc plain = MakeAboutBoxDesc("x");
    EXPECT_EQ(platform::FindControl(plain, "desktopNote"), nullptr);
    for (const auto& e : MakePopupMenu({true, false, false, false}).entries) EXPECT_TRUE(e.enabled) << e.name;
}

}  // namespace
}  // namespace hemu
