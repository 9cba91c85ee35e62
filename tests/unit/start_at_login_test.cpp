// The menu's "Start at login" entry: its mark is whatever the session holds
// when the menu is built, and its command creates or removes the entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/popup_menu.h"
#include "platform/fake/fake_platform.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using platform::MouseButton;
using Record = std::vector<std::string>;

class StartAtLoginTest : public AppTest {
protected:
    // Runs before each test body, so the interfaces are set up before StartApp brings the
    // application up.
    void SetUp() override { UseTwoInterfaces(); }
    fake::FakeAutostart& Session() { return fake.autostart; }
    // The mark as the menu from a right press on the grip showed it.
    bool MarkShownFromTheGrip() {
        Strip().OnMouseDown("grip", MouseButton::Right);
        // No menu also reads as false. The callers compare the recorded "query" call as well,
        // which tells an unchecked mark from a menu that was not built.
        if (!fake.toolkit.shownMenu) return false;
        return fake.toolkit.shownMenu->Find("startAtLogin")->checked;
    }
};

TEST_F(StartAtLoginTest, StartUpNeitherAsksNorTouchesTheEntry) {
    // Both states are tried, since start-up must neither add a missing entry nor drop an existing
    // one.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        Session().present = present;
        // Emptied before StartApp, so the record covers the whole of start-up and an empty one
        // means that the session was not even asked.
        Session().calls.clear();
        ASSERT_TRUE(StartApp());
        EXPECT_EQ(Session().calls, Record{});
        EXPECT_EQ(Session().present, present);
    }
}

TEST_F(StartAtLoginTest, TheMarkIsReadFromTheSessionEachTimeTheMenuIsBuilt) {
    ASSERT_TRUE(StartApp());
    // Changed behind the program's back, as by the user's own session settings.
    for (const bool present : {false, true, true, false}) {
        // The run false, true, true, false has a change in each direction and one repeat. A mark
        // kept from the first menu fails at the second step, and one that merely flips fails at
        // the third.
        SCOPED_TRACE(present);
        Session().present = present;
        Session().calls.clear();
        EXPECT_EQ(MarkShownFromTheGrip(), present);
        // Compared after the press above, which builds the menu: one build costs exactly one query
        // and changes nothing.
        EXPECT_EQ(Session().calls, Record{"query"});
    }
}

TEST_F(StartAtLoginTest, TheCommandCreatesAndRemovesTheEntryAndStoresNothing) {
    ASSERT_TRUE(StartApp());
    // A copy, because IniText() gives access to the live text; the comparison at the end needs the
    // text as it was after start-up.
    const std::string ini = IniText();
    const int writes = fake.files.writes;
    // The entry is absent at first, so the first command must create it. Four rounds go through
    // create and remove twice, which shows that a removed entry can be created again.
    for (const bool expected : {true, false, true, false}) {
        SCOPED_TRACE(expected);
        Session().calls.clear();
        app->RunMenuCommand(MenuCommand::ToggleStartAtLogin);
        // The query comes first because the command chooses by what the session holds at that
        // moment: absent leads to "enable", present to "disable". Compared before the menu marks
        // are read, so that it covers the command alone.
        EXPECT_EQ(Session().calls, (Record{"query", expected ? "enable" : "disable"}));
        EXPECT_EQ(Session().present, expected);
        EXPECT_EQ(MenuChecked("startAtLogin"), expected);
        EXPECT_TRUE(MenuChecked("chase")) << "the modes keep their marks";
        EXPECT_FALSE(MenuChecked("trayIcon"));
    }
    EXPECT_EQ(IniText(), ini);
    // The write count catches a save that put back identical text, which comparing the text alone
    // would miss.
    EXPECT_EQ(fake.files.writes, writes);
    EXPECT_TRUE(fake.toolkit.errors.empty());
}

TEST_F(StartAtLoginTest, ChosenFromTheGripOrTheTrayIconsMenu) {
    // TaskDisp=1 puts the tray icon up, which the presses on it below need.
    ASSERT_TRUE(StartApp("[Check]\r\nTaskDisp=1\r\n"));
    // The choice is queued before the press because the menu is answered during it. The first
    // choice creates the entry and the second, through the other menu, removes it, so both menus
    // reach the same command.
    fake.toolkit.menuChoices = {"startAtLogin"};
    Strip().OnMouseDown("grip", MouseButton::Right);
    EXPECT_TRUE(Session().present);
    fake.toolkit.menuChoices = {"startAtLogin"};
    fake.shell.PressIcon(MouseButton::Right);
    EXPECT_FALSE(Session().present);
    // Closed without a choice: nothing happens.
    Session().calls.clear();
    fake.toolkit.menuChoices = {""};
    fake.shell.PressIcon(MouseButton::Right);
    // The one query comes from building the menu; no "enable" or "disable" may follow it.
    EXPECT_EQ(Session().calls, Record{"query"});
}

TEST_F(StartAtLoginTest, AFailureIsToldAndTheMarkStillShowsWhatIsThere) {
    struct Case {
        bool presentBefore;
        const char* failure;
    };
    // One case for each direction: with the entry absent the command tries to create it, with it
    // present to remove it.
    const Case cases[] = {
        {false, "Cannot write /home/u/.config/autostart/hemu.desktop."},
        {true, "Cannot remove the value Hemu of HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        ASSERT_TRUE(StartApp());
        // Cleared after StartApp, so that the list compared below holds only what the command
        // reported.
        fake.toolkit.errors.clear();
        Session().present = c.presentBefore;
        Session().failure = c.failure;
        app->RunMenuCommand(MenuCommand::ToggleStartAtLogin);
        // The session's text is passed on unchanged behind the program's name, in a single
        // message.
        EXPECT_EQ(fake.toolkit.errors, Record{std::string("Hemu: ") + c.failure});
        // The failed call left the entry alone, and the mark follows the entry and not the command
        // that was asked for.
        EXPECT_EQ(MenuChecked("startAtLogin"), c.presentBefore);
        EXPECT_TRUE(app->Running());
    }
}

TEST_F(StartAtLoginTest, EndLeavesTheEntryAsItIs) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        Session().present = present;
        ASSERT_TRUE(StartApp());
        // Start-up and what follows are kept apart, so the empty record below speaks for End
        // alone.
        Session().calls.clear();
        app->RunMenuCommand(MenuCommand::End);
        EXPECT_FALSE(app->Running());
        EXPECT_EQ(Session().calls, Record{});
        EXPECT_EQ(Session().present, present);
        // After End the command does nothing.
        app->RunMenuCommand(MenuCommand::ToggleStartAtLogin);
        EXPECT_EQ(Session().calls, Record{});
    }
}

// The menu reads in one language whatever the interface's: a Japanese
// entry among the English ones was half a translation.
TEST_F(StartAtLoginTest, TheMenuReadsTheSameInEveryLanguage) {
    ASSERT_TRUE(StartApp());
    fake.dialogs.japanese = false;
    const auto english = app->PopupMenu();
    fake.dialogs.japanese = true;
    const auto japanese = app->PopupMenu();
    ASSERT_EQ(english.entries.size(), japanese.entries.size());
    for (std::size_t i = 0; i < english.entries.size(); ++i)
        EXPECT_EQ(japanese.entries[i].caption, english.entries[i].caption) << english.entries[i].name;
    EXPECT_EQ(japanese.Find("startAtLogin")->caption, "Start at login(&L)");
}

}  // namespace
}  // namespace hemu
