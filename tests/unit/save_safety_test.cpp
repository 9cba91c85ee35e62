// Saves the user can trust: a save is told when it fails, a file that cannot
// be read is never written over, a change the user makes is on disk soon,
// and a program about to lose its display saves first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "settings/ini_encoding.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

class SaveSafetyTest : public AppTest {
protected:
    void SetUp() override { UseTwoInterfaces(); }
    int Writes() const { return static_cast<int>(fake.files.writes); }
    // Started, with no sampling ticks: these tests move the clock on and
    // have nothing to sample.
    bool Start(const std::string& ini = "") {
        if (!StartApp(ini)) return false;
        StopSamplingTicks();
        return true;
    }
};

// ---- Failures are told -------------------------------------------------------

TEST_F(SaveSafetyTest, OptionsOkThatCannotSaveNamesTheFileAndTheReason) {
    ASSERT_TRUE(Start());
    app->RunMenuCommand(MenuCommand::Options);
    OptionsDialog* dialog = app->OpenOptionsDialog();
    ASSERT_NE(dialog, nullptr);
    fake.files.failWrites = true;
    fake.files.writeFailure = "There is not enough space on the disk";
    dialog->OnClick("okButton");
    ASSERT_EQ(fake.toolkit.errors.size(), 1u);
    const std::string& told = fake.toolkit.errors[0];
    EXPECT_NE(told.find(fake.IniPath()), std::string::npos) << told;
    EXPECT_NE(told.find("There is not enough space on the disk"), std::string::npos) << told;
    // The box comes once everything else of OK is done.
    EXPECT_EQ(app->PlacementTimer().Interval(), kPlacementIntervalMs);
    EXPECT_TRUE(Window("strip").topmost);
}

TEST_F(SaveSafetyTest, ChooserOkAndCloseThatCannotSaveAreTold) {
    ASSERT_TRUE(Start());
    fake.files.failWrites = true;
    app->RunMenuCommand(MenuCommand::ChooseInterface);
    app->SelectInterface(1);
    Window("chooser").Events().OnClick("okButton");
    EXPECT_EQ(fake.toolkit.errors.size(), 1u);
    app->RunMenuCommand(MenuCommand::ChooseInterface);
    EXPECT_TRUE(Window("chooser").Events().OnQueryUnload(platform::CloseReason::User));
    EXPECT_EQ(fake.toolkit.errors.size(), 1u) << "told once a session";
    // The choice stays in force for the session.
    EXPECT_EQ(CurrentSettings().interfacePosition, 1);
}

TEST_F(SaveSafetyTest, SavesThatWorkTellNothing) {
    ASSERT_TRUE(Start());
    // The same chooser and Options routes as in the failing tests, plus the end of the program,
    // with writes that succeed: neither an error box nor an exit report may appear.
    app->RunMenuCommand(MenuCommand::ChooseInterface);
    Window("chooser").Events().OnClick("okButton");
    app->RunMenuCommand(MenuCommand::Options);
    app->OpenOptionsDialog()->OnClick("okButton");
    app->End();
    EXPECT_TRUE(fake.toolkit.errors.empty());
    EXPECT_TRUE(fake.toolkit.exitReports.empty());
}

// ---- A file that cannot be read -----------------------------------------------

TEST_F(SaveSafetyTest, UnreadableFileWarnsOnceRunsOnFirstRunValuesAndIsNeverWritten) {
    fake.files.unreadable[fake.IniPath()] = "Permission denied";
    ASSERT_TRUE(Start());
    ASSERT_EQ(fake.toolkit.errors.size(), 1u);
    EXPECT_NE(fake.toolkit.errors[0].find(fake.IniPath()), std::string::npos);
    EXPECT_NE(fake.toolkit.errors[0].find("Permission denied"), std::string::npos);
    const Options& o = CurrentSettings().options;
    EXPECT_EQ(o.samplingIntervalMs, 1000);
    EXPECT_EQ(o.averageLastSlot, 20);
    EXPECT_EQ(o.colours.background, 16711680);
    EXPECT_TRUE(CurrentSettings().chase);

    app->RunMenuCommand(MenuCommand::ToggleChase);
    fake.toolkit.Advance(5000);
    app->End();
    EXPECT_EQ(Writes(), 0) << "the file that stands there is never replaced";
    EXPECT_EQ(fake.files.files.count(fake.IniPath()), 0u);
    EXPECT_EQ(fake.toolkit.errors.size(), 1u) << "one warning, at start-up";
    EXPECT_TRUE(fake.toolkit.exitReports.empty()) << "and none again at exit";
}

// A file that cannot be replaced (read-only, immutable, a full disk) is told
// at start-up, before the user changes anything; the saves that fail after
// that tell nothing more.
TEST_F(SaveSafetyTest, AFileThatCannotBeReplacedIsToldOnceAtStartUp) {
    fake.files.unreplaceable = "it is read-only";
    ASSERT_TRUE(Start("[Check]\r\nbps=2\r\n"));
    ASSERT_EQ(fake.toolkit.errors.size(), 1u);
    EXPECT_NE(fake.toolkit.errors[0].find(fake.IniPath()), std::string::npos) << fake.toolkit.errors[0];
    EXPECT_NE(fake.toolkit.errors[0].find("it is read-only"), std::string::npos) << fake.toolkit.errors[0];
    app->RunMenuCommand(MenuCommand::ToggleChase);
    fake.toolkit.Advance(5000);
    app->RunMenuCommand(MenuCommand::Options);
    app->OpenOptionsDialog()->OnClick("okButton");
    app->End();
    EXPECT_EQ(IniText(), "[Check]\r\nbps=2\r\n");
    EXPECT_EQ(fake.toolkit.errors.size(), 1u);
    EXPECT_TRUE(fake.toolkit.exitReports.empty());
}

TEST_F(SaveSafetyTest, AFailedSaveAfterADragIsToldOnce) {
    ASSERT_TRUE(Start("[TimeInterval]\r\nTime1=0\r\n"));
    fake.files.failWrites = true;
    for (int drag = 1; drag <= 3; ++drag) {
        DragStripTo(1500 * drag, 600);
        fake.toolkit.Advance(3000);
    }
    ASSERT_EQ(fake.toolkit.errors.size(), 1u);
    EXPECT_NE(fake.toolkit.errors[0].find("Access is denied."), std::string::npos) << fake.toolkit.errors[0];
    app->End();
    EXPECT_TRUE(fake.toolkit.exitReports.empty()) << "the user knows already";
}

// ---- Stale temporary files ---------------------------------------------------

TEST_F(SaveSafetyTest, StaleTemporariesGoOnceTheInstanceIsOursBeforeAnyWrite) {
    ASSERT_TRUE(Start());
    const auto& calls = fake.toolkit.calls;
    // Cleaning has to wait for the single-instance check, because a temporary file may belong to a
    // save that another running copy is making. It comes before the first write so that it cannot
    // meet a temporary file of this run.
    ExpectCallsInOrder(calls, {"single-instance", "clean " + fake.IniPath(), "write " + fake.IniPath()});
    EXPECT_EQ(CallCount("clean " + fake.IniPath()), 1);
}

TEST_F(SaveSafetyTest, ASecondCopyCleansNothing) {
    // With another copy running the start is refused, and the refusal must come before any
    // cleaning.
    fake.process.anotherCopyRunning = true;
    EXPECT_FALSE(StartApp());
    EXPECT_EQ(CallCount("clean " + fake.IniPath()), 0);
}

// ---- Saving soon after a user's change ----------------------------------------

TEST_F(SaveSafetyTest, AMenuToggleIsSavedSoonAndOnlyItsKey) {
    ASSERT_TRUE(Start());
    // The file is swapped behind the program's back for one that lacks nearly all keys. A full
    // save would fill them in; the expected text below gains only Time1, the key the toggle
    // changed. Its value is 0 because chase starts switched on.
    IniText() = "[Check]\r\nInterFace= 0\r\n";
    const int before = Writes();
    app->RunMenuCommand(MenuCommand::ToggleChase);
    // The save falls due 500 ms after the change: at 499 nothing is written, one millisecond later
    // it is.
    fake.toolkit.Advance(499);
    EXPECT_EQ(Writes(), before);
    fake.toolkit.Advance(1);
    EXPECT_EQ(Writes(), before + 1);
    EXPECT_EQ(IniText(), "[Check]\r\nInterFace= 0\r\n\r\n[TimeInterval]\r\nTime1=0\r\n");
    // Nothing changed since: nothing is written, and the timer rests.
    fake.toolkit.Advance(60000);
    EXPECT_EQ(Writes(), before + 1);
    EXPECT_EQ(app->UserSaveTimer().Interval(), 0);
}

TEST_F(SaveSafetyTest, ChangesWriteAtMostOnceEveryTwoSeconds) {
    ASSERT_TRUE(Start("[TimeInterval]\r\nTime1=0\r\n"));
    const int before = Writes();
    std::vector<std::int64_t> writeTimes;
    std::int16_t step = 0;
    auto toggleAndRun = [&](std::int64_t ms) {
        // A place that differs every time, so that every save has something to write.
        DragStripTo(300 + 100 * ++step, 600);
        app->RunMenuCommand(MenuCommand::ToggleTrayIcon);
        for (std::int64_t t = 0; t < ms; t += 10) {
            const int had = Writes();
            fake.toolkit.Advance(10);
            if (Writes() != had) writeTimes.push_back(fake.toolkit.now);
        }
    };
    for (int i = 0; i < 12; ++i) toggleAndRun(300);
    toggleAndRun(5000);
    ASSERT_GE(writeTimes.size(), 2u);
    for (std::size_t i = 1; i < writeTimes.size(); ++i)
        EXPECT_GE(writeTimes[i] - writeTimes[i - 1], Application::kUserSaveGapMs) << i;
    EXPECT_EQ(Writes() - before, static_cast<int>(writeTimes.size()));
    EXPECT_GE(writeTimes.size(), 3u);
    // The last state is the one on disk.
    EXPECT_TRUE(IniHasLine(CurrentSettings().trayIcon ? "TaskDisp=1" : "TaskDisp=0"));
    EXPECT_TRUE(IniHasLine("cd-x= 1600"));
}

TEST_F(SaveSafetyTest, TheEndOfADragIsSavedAlsoWhileTheWindowSystemStillMovesIt) {
    ASSERT_TRUE(Start("[TimeInterval]\r\nTime1=0\r\n"));
    DragStripTo(4500, 600);
    fake.toolkit.Advance(500);
    EXPECT_TRUE(IniHasLine("cd-x= 4500"));
    EXPECT_TRUE(IniHasLine("cd-y= 600"));
    // A move that ends after the drag call returned, as a window manager's does.
    Window("strip").MovedByWindowSystem(6000, 900);
    fake.toolkit.Advance(2000);
    EXPECT_TRUE(IniHasLine("cd-x= 6000"));
    EXPECT_TRUE(IniHasLine("cd-y= 900"));
    const int writes = Writes();
    fake.toolkit.Advance(20000);
    EXPECT_EQ(Writes(), writes);
}

TEST_F(SaveSafetyTest, ADragIsSavedOnceWhenItEndsAndOtherMovesWaitForTheNextSave) {
    ASSERT_TRUE(Start("[TimeInterval]\r\nTime1=0\r\n"));
    const int before = Writes();
    auto& strip = Window("strip");
    strip.holdDrag = true;
    Strip().OnMouseDown("grip", platform::MouseButton::Left);
    for (int step = 1; step <= 30; ++step) {
        strip.MovedByWindowSystem(300 + 100 * step, 600);
        fake.toolkit.Advance(200);
    }
    EXPECT_EQ(Writes(), before) << "nothing is saved while the drag is under way";
    strip.ReleaseDrag();
    fake.toolkit.Advance(500);
    EXPECT_EQ(Writes(), before + 1);
    EXPECT_TRUE(IniHasLine("cd-x= 3300"));
    fake.toolkit.Advance(20000);
    EXPECT_EQ(Writes(), before + 1) << "one save for the drag";

    // The window manager moves the strip on its own: kept for the next save.
    strip.MovedByWindowSystem(1500, 900);
    fake.toolkit.Advance(20000);
    EXPECT_EQ(Writes(), before + 1);
    EXPECT_EQ(CurrentSettings().leftTw, 1500);
    app->End();
    EXPECT_TRUE(IniHasLine("cd-x= 1500"));
    EXPECT_TRUE(IniHasLine("cd-y= 900"));
}

TEST_F(SaveSafetyTest, NoChangeNoWrite) {
    // The settings tests read a stored bps of 2 as 8, so the value in force can differ from the
    // file without any change by the user. That difference alone must not cause a write either.
    ASSERT_TRUE(Start("[Check]\r\nbps=2\r\n"));
    const int before = Writes();
    // Toggled and toggled back before the save: nothing differs from the file.
    app->RunMenuCommand(MenuCommand::ToggleChase);
    app->RunMenuCommand(MenuCommand::ToggleChase);
    fake.toolkit.Advance(10000);
    EXPECT_EQ(Writes(), before);
}

TEST_F(SaveSafetyTest, AFailedSaveSoonIsNotRetriedUntilTheNextChange) {
    ASSERT_TRUE(Start());
    fake.files.failWrites = true;
    auto attempts = [&] {
        return std::count_if(fake.toolkit.calls.begin(), fake.toolkit.calls.end(),
                             [](const std::string& call) { return call.starts_with("write "); });
    };
    const auto before = attempts();
    app->RunMenuCommand(MenuCommand::ToggleChase);
    fake.toolkit.Advance(500);
    EXPECT_EQ(attempts(), before + 1);
    // No write every two seconds for as long as the folder stays read-only:
    // the program rests, and the shutdown save tries again and tells.
    fake.toolkit.Advance(60000);
    EXPECT_EQ(attempts(), before + 1);
    EXPECT_EQ(app->UserSaveTimer().Interval(), 0);
    EXPECT_EQ(fake.toolkit.errors.size(), 1u) << "the failed save after a menu toggle is told";
    app->RunMenuCommand(MenuCommand::ToggleTrayIcon);
    fake.toolkit.Advance(2000);
    EXPECT_EQ(attempts(), before + 2);
    app->End();
    EXPECT_EQ(attempts(), before + 3);
    EXPECT_EQ(fake.toolkit.errors.size(), 1u) << "once a session";
    EXPECT_TRUE(fake.toolkit.exitReports.empty());
}

// ---- Losing the display -----------------------------------------------------------

TEST_F(SaveSafetyTest, LosingTheDisplaySavesEverythingOnceWithoutTouchingAWindow) {
    ASSERT_TRUE(Start("[TimeInterval]\r\nTime1=0\r\n[Coord]\r\nxx= 12\r\n"));
    Window("strip").MovedByWindowSystem(4500, 300);
    IniText() = "";
    const auto from = CallsSoFar();
    app->SaveBeforeLosingTheDisplay();
    EXPECT_EQ(CallsSince(from), Calls{"write " + fake.IniPath()});
    EXPECT_TRUE(IniHasLine("InterFace= 0"));
    EXPECT_TRUE(IniHasLine("cd-x= 4500"));
    EXPECT_TRUE(IniHasLine("xx= 12"));
    EXPECT_TRUE(IniHasLine("mem= 65535"));
    app->SaveBeforeLosingTheDisplay();
    EXPECT_EQ(CallsSince(from).size(), 1u);
}

TEST_F(SaveSafetyTest, AfterEndLosingTheDisplaySavesNothingMore) {
    ASSERT_TRUE(Start());
    // End has already saved, and a display lost after it must not start another write.
    app->End();
    const auto from = CallsSoFar();
    app->SaveBeforeLosingTheDisplay();
    EXPECT_EQ(CallsSince(from), Calls{});
}

// ---- Encodings through the program -------------------------------------------------

TEST_F(SaveSafetyTest, MarkedFilesKeepTheirEncodingAndTheirFirstSection) {
    const std::string text = "[ComRange]\r\nsendVol= 500\r\n[Check]\r\nSoeAve= 9\r\n";
    for (const IniEncoding encoding : {IniEncoding::Utf8Marked, IniEncoding::Utf16Le, IniEncoding::Utf16Be}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        // Each encoding gets its own program and fake platform, so no file or setting carries over
        // from the round before.
        AppOnFake run;
        run.UseTwoInterfaces();
        ASSERT_TRUE(run.StartApp(EncodeIni(encoding, text)));
        EXPECT_EQ(run.CurrentSettings().options.sendScale, 500) << "the first section is read";
        EXPECT_EQ(run.CurrentSettings().options.averageLastSlot, 9);
        run.app->End();
        const IniDecoded after = DecodeIni(run.IniText());
        EXPECT_EQ(after.encoding, encoding);
        EXPECT_EQ(after.text.find("[ComRange]"), 0u);
        // If the mark stayed in the decoded text, the first header would not be recognised, and
        // the save would append a second [ComRange] at the end.
        EXPECT_EQ(after.text.find("[ComRange]", 1), std::string::npos) << "no second copy of the section";
        EXPECT_NE(after.text.find("sendVol= 500\r\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace hemu

namespace hemu {
namespace {

TEST(IniEncodingTest, MarksAreReadAndKept) {
    struct Case {
        const char* what;
        std::string bytes;
        IniEncoding encoding;
        std::string text;
    };
    const Case cases[] = {
        {"plain bytes", "[Check]\r\nbps= 8\r\n", IniEncoding::Bytes, "[Check]\r\nbps= 8\r\n"},
        {"UTF-8 mark", "\xEF\xBB\xBF[Check]\r\n", IniEncoding::Utf8Marked, "[Check]\r\n"},
        {"UTF-16 LE", std::string("\xFF\xFE[\0C\0]\0", 8), IniEncoding::Utf16Le, "[C]"},
        {"UTF-16 BE", std::string("\xFE\xFF\0[\0C\0]", 8), IniEncoding::Utf16Be, "[C]"},
        {"UTF-16 LE, Japanese and a pair", std::string("\xFF\xFE\x2D\x8A\x3D\xD8\x00\xDE", 8),
         IniEncoding::Utf16Le, "\xE8\xA8\xAD\xF0\x9F\x98\x80"},
        {"a mark only", "\xEF\xBB\xBF", IniEncoding::Utf8Marked, ""},
        {"half a mark", "\xEF\xBB", IniEncoding::Bytes, "\xEF\xBB"},
        {"UTF-16 LE without a mark", std::string("[\0C\0]\0\xE9\0", 8), IniEncoding::Utf16LeUnmarked, "[C]\xC3\xA9"},
        {"UTF-16 BE without a mark, an odd byte", std::string("\0[\0C\0]\0", 7), IniEncoding::Utf16BeUnmarked, "[C]"},
        {"UTF-16 LE without a mark and U+4E00", std::string("[\0\0\x4E", 4), IniEncoding::Unknown,
         std::string("[\0\0\x4E", 4)},
        {"8-bit text with a stray NUL", std::string("[C]\0x", 5), IniEncoding::Bytes, std::string("[C]\0x", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IniDecoded decoded = DecodeIni(c.bytes);
        EXPECT_EQ(decoded.encoding, c.encoding);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(EncodeIni(decoded.encoding, decoded.text, decoded.tail), c.bytes);
    }
}

TEST(IniEncodingTest, BrokenUtf16ComesBackByteForByte) {
    // None of these is well-formed text worth keeping except as bytes: a save that replaced or
    // dropped a broken unit would alter parts of the file the user never touched.
    const std::string cases[] = {
        std::string("\xFF\xFE\x00\xD8", 4),              // a lone high surrogate
        std::string("\xFF\xFE\x00\xDC\x41\x00", 6),      // a lone low one
        std::string("\xFF\xFE\x41\x00\x42", 5),          // an odd last byte
        std::string("\xFE\xFF\xD8\x00\xD8\x00\x00", 7),  // two highs and an odd byte
        std::string("\xFF\xFE\x00\x00\x00\x00", 6),      // NULs
    };
    for (const auto& bytes : cases) {
        const IniDecoded decoded = DecodeIni(bytes);
        EXPECT_EQ(EncodeIni(decoded.encoding, decoded.text, decoded.tail), bytes);
    }
}

TEST(IniEncodingTest, AUtf16FileIsEditedAsTextAndWrittenBackInUtf16) {
    fake::FakePlatform fake;
    Ini ini(fake.files);
    const std::string path = fake.IniPath();
    fake.files.files[path] = EncodeIni(IniEncoding::Utf16Le, "; \xE8\xA8\xAD\xE5\xAE\x9A\r\n[Check]\r\nbps= 1\r\n");
    EXPECT_EQ(ini.ReadSetting("Check", "bps"), "1");
    EXPECT_NE(ini.WriteSetting("Check", "bps", " 8"), 0);
    // A missing section is added at the end after one blank line, and the new lines take the
    // file's CRLF and its UTF-16 form.
    EXPECT_NE(ini.WriteSetting("Color", "base", " 0"), 0);
    EXPECT_EQ(fake.files.files[path],
              EncodeIni(IniEncoding::Utf16Le,
                        "; \xE8\xA8\xAD\xE5\xAE\x9A\r\n[Check]\r\nbps= 8\r\n\r\n[Color]\r\nbase= 0\r\n"));
    EXPECT_EQ(ini.ReadSetting("Color", "base"), "0");
}

TEST(IniEncodingTest, AUtf8MarkDoesNotHideTheFirstSection) {
    fake::FakePlatform fake;
    Ini ini(fake.files);
    const std::string path = fake.IniPath();
    // A hex escape takes in all hex digits that follow it, so text starting with 0 to 9 or A to F
    // right after the mark would need a split literal; the bracket ends it here.
    fake.files.files[path] = "\xEF\xBB\xBF[ComRange]\r\nsendVol= 500\r\n";
    EXPECT_EQ(ini.ReadSetting("ComRange", "sendVol"), "500");
    EXPECT_NE(ini.WriteSetting("ComRange", "sendVol", " 600"), 0);
    EXPECT_EQ(fake.files.files[path], "\xEF\xBB\xBF[ComRange]\r\nsendVol= 600\r\n");
}

}  // namespace
}  // namespace hemu

namespace hemu {
namespace {

TEST(WindowsSettingsFolder, TheProgramsFolderWhenWritableElseApplicationData) {
    // The program's own folder comes back exactly as given, with its backslash, while the
    // application data folder gets Hemu added with a single separator, whether or not it ended in
    // one.
    EXPECT_EQ(ChooseWindowsSettingsFolder("C:\\Tools\\Hemu\\", true, "C:\\Users\\u\\AppData\\Roaming"),
              "C:\\Tools\\Hemu\\");
    EXPECT_EQ(ChooseWindowsSettingsFolder("C:\\Program Files\\Hemu\\", false, "C:\\Users\\u\\AppData\\Roaming"),
              "C:\\Users\\u\\AppData\\Roaming\\Hemu");
    EXPECT_EQ(ChooseWindowsSettingsFolder("C:\\Program Files\\Hemu\\", false, "D:\\Profiles\\"), "D:\\Profiles\\Hemu");
    // Nowhere else to go.
    EXPECT_EQ(ChooseWindowsSettingsFolder("C:\\Program Files\\Hemu\\", false, ""), "C:\\Program Files\\Hemu\\");
}

TEST(AboutBoxShowsTheFileInUse, WhereverThatIs) {
    AppOnFake run;
    run.UseTwoInterfaces();
    run.fake.files.folder = "C:\\Users\\u\\AppData\\Roaming\\Hemu";
    ASSERT_TRUE(run.StartApp());
    run.app->RunMenuCommand(MenuCommand::About);
    ASSERT_NE(run.app->OpenAboutBox(), nullptr);
    std::string shown;
    // If no control has this name, shown stays empty and the comparison fails, so renaming the
    // control cannot go unnoticed.
    for (const auto& control : run.app->OpenAboutBox()->Desc().controls)
        if (control.name == "settingsPath") shown = control.caption;
    EXPECT_EQ(shown, "C:\\Users\\u\\AppData\\Roaming\\Hemu\\Hemu.ini");
}

}  // namespace
}  // namespace hemu
