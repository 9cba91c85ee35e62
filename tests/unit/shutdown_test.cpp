#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "settings/ini_text.h"
#include "strip/placement.h"
#include "tests/unit/fixture.h"

namespace hemu {
namespace {

using platform::CloseReason;

// The settings file as the fake holds it, with every replacement kept, so a
// test can replay the order of the writes. Chosen replacements can be refused
// to play a write that fails half-way through a save.
class SnapshotFiles : public platform::Files {
public:
    explicit SnapshotFiles(fake::FakeFiles& inner) : inner_(inner) {}
    std::string SettingsFolder() override { return inner_.SettingsFolder(); }
    char PathSeparator() const override { return inner_.PathSeparator(); }
    bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
    platform::FileRead ReadFile(const std::string& path, std::size_t maxBytes) override {
        return inner_.ReadFile(path, maxBytes);
    }
    platform::FileWrite ReplaceFile(const std::string& path, std::string_view content) override {
        // The number is taken before the outcome is known, so refused and failed calls use one up
        // as well. Numbers in refuse therefore count attempts, not successful writes.
        const int call = replacements++;
        // A refused call stops here and never reaches the inner files, so the stored text stays as
        // it was and the inner fake sees no write.
        if (refuse.count(call)) return platform::FileWrite::Failed("Input/output error");
        platform::FileWrite ok = inner_.ReplaceFile(path, content);
        // Only content that was really stored is kept, which lets a test read the growth of
        // snapshots as the number of successful replacements.
        if (ok) snapshots.emplace_back(content);
        return ok;
    }

    // Numbers (from 0) of the ReplaceFile calls to refuse.
    std::set<int> refuse;
    // Doubles as the number the next call will get: after three calls it is 3, and putting 3 into
    // refuse fails the fourth.
    int replacements = 0;
    std::vector<std::string> snapshots;

private:
    // Borrowed, not owned: the inner files must outlive this wrapper.
    fake::FakeFiles& inner_;
};

struct Entry {
    std::string section, key, value;
    // Compares section, key and value together, so the same key with another value, or in another
    // section, is a different entry. ChangedKey relies on this.
    bool operator==(const Entry&) const = default;
};

// Every key line of an INI text, the value exactly as stored (a leading
// blank included).
std::vector<Entry> Entries(const std::string& text) {
    std::vector<Entry> out;
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without a line break runs to the end of the text; pos then lands past the
        // end and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // The files use CR LF. Without dropping the CR, a stored "100" would be read as "100\r"
        // and match no expected value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = end + 1;
        if (!line.empty() && line.front() == '[') {
            // For "[Check]" the bracket is found at 6, so 5 characters from position 1 give
            // "Check". The name holds for the key lines that follow, until the next header.
            section = line.substr(1, line.find(']') - 1);
        } else if (const auto eq = line.find('='); eq != std::string::npos) {
            // Splits at the first '=', so further ones belong to the value: "cd-x= 300" gives key
            // "cd-x" and value " 300". Lines with no '=', such as "; mine", are passed over.
            out.push_back({section, line.substr(0, eq), line.substr(eq + 1)});
        }
    }
    return out;
}

// The first match wins if a key occurs twice. A missing key gives nullopt, which differs from a
// key stored with an empty value.
std::optional<std::string> Raw(const std::string& text, std::string_view section, std::string_view key) {
    for (const auto& e : Entries(text))
        if (e.section == section && e.key == key) return e.value;
    return std::nullopt;
}

// The one key line that differs between two versions of the file.
std::string ChangedKey(const std::string& before, const std::string& after) {
    // Looks in one direction only: an entry of the new text that has no equal in the old one is
    // reported, whether changed or added, but a removed key is not. Several names are joined by
    // "+" in the order of the new text.
    const auto a = Entries(before), b = Entries(after);
    std::string changed;
    for (const auto& e : b)
        if (std::find(a.begin(), a.end(), e) == a.end()) changed += (changed.empty() ? "" : "+") + e.section + "/" + e.key;
    return changed.empty() ? "(nothing)" : changed;
}

// A file in which every stored key holds a value the program never writes,
// so each write of a save shows up as exactly one changed line.
std::string StaleFile() {
    // InterFaceName, sendMax and receMax are not in this text, so a save has to add them, while
    // the keys listed here are changed in place.
    return "[Coord]\r\ncd-x=stale\r\ncd-y=stale\r\nxx=stale\r\nyy=stale\r\n"
           "[TimeInterval]\r\nTime1=stale\r\nTime2=stale\r\n"
           "[Check]\r\nInterFace=stale\r\nTaskDisp=stale\r\nSoeAve=stale\r\nbps=stale\r\n"
           "[ComRange]\r\nsendVol=stale\r\nreceVol=stale\r\n"
           "[Color]\r\nbase=stale\r\nsend=stale\r\nrece=stale\r\ncpu=stale\r\ntext=stale\r\nmem=stale\r\n";
}

// One run of the program on the fake, its settings file seen through
// SnapshotFiles.
class Session : public AppOnFake {
public:
    // The text in ini is what the program finds at start-up. The body runs after the members are
    // built, so files is ready when its address is passed to StartApp.
    explicit Session(const std::string& ini = "") {
        UseTwoInterfaces();
        started = StartApp(ini, &files);
    }
    // The program goes before the files it was handed.
    ~Session() { app.reset(); }
    // Reads the file as it stands now, after whatever has replaced or overwritten it, not as it
    // was at start-up.
    std::optional<std::string> Value(std::string_view section, std::string_view key) {
        return Raw(IniText(), section, key);
    }

    // As a member of the derived class this is destroyed before the members of AppOnFake, app
    // included. That is why the destructor resets app explicitly: otherwise the program would
    // outlive the files it writes through.
    SnapshotFiles files{fake.files};
    bool started = false;
};

// ---- The seventeen writes ---------------------------------------------------

TEST(ShutdownSave, EndStoresTheInterfaceAndItsNameThenTheSeventeenThenTheNewerKeysInOneReplacement) {
    Session s;
    ASSERT_TRUE(s.started);
    // A file that has none of the keys: each one is added where its turn in
    // the order puts it, so the file's layout shows the order.
    const std::string before = "; mine\r\n[Check]\r\nmine=keep\r\n";
    s.IniText() = before;
    const std::size_t from = s.files.snapshots.size();
    s.app->RunMenuCommand(MenuCommand::End);

    // First run, defaults throughout; each key in the order it must be written.
    const Entry expected[] = {
        {"Check", "InterFace", " 0"},       {"Check", "InterFaceName", "eth0"},
        {"Coord", "cd-x", " 300"},          {"Coord", "cd-y", " 300"},
        {"TimeInterval", "Time1", "100"},   {"TimeInterval", "Time2", " 1000"}, {"Check", "TaskDisp", "0"},
        {"ComRange", "sendVol", " 10"},     {"ComRange", "receVol", " 10"},     {"Check", "SoeAve", " 20"},
        {"Coord", "xx", " 0"},              {"Coord", "yy", " 0"},              {"Check", "bps", " 1"},
        {"Color", "base", " 16711680"},     {"Color", "send", " 16711935"},     {"Color", "rece", " 16776960"},
        {"Color", "cpu", " 65280"},         {"Color", "text", " 16777215"},     {"Color", "mem", " 65535"},
        {"Check", "FullScreenHide", "1"},   {"ComRange", "sendMax", " 10"},     {"ComRange", "receMax", " 10"},
    };
    // The file as single writes of one key each, in this order, would leave it.
    std::string oneByOne = before;
    for (const auto& e : expected) oneByOne = *IniSetValue(oneByOne, e.section, e.key, e.value);

    ASSERT_EQ(s.files.snapshots.size(), from + 1) << "one replacement of the file";
    EXPECT_EQ(s.files.snapshots.back(), oneByOne);
    for (const auto& e : expected) EXPECT_EQ(s.Value(e.section, e.key), e.value) << e.section << "/" << e.key;
    EXPECT_TRUE(s.fake.toolkit.exitReports.empty());
    EXPECT_EQ(s.fake.toolkit.quitStatus, 0);
}

TEST(ShutdownSave, EveryKeyChangesInTheSameReplacement) {
    Session s;
    ASSERT_TRUE(s.started);
    s.IniText() = StaleFile();
    const std::size_t from = s.files.snapshots.size();
    s.app->RunMenuCommand(MenuCommand::End);
    ASSERT_EQ(s.files.snapshots.size(), from + 1);
    EXPECT_EQ(ChangedKey(StaleFile(), s.files.snapshots.back()),
              "Coord/cd-x+Coord/cd-y+Coord/xx+Coord/yy+TimeInterval/Time1+TimeInterval/Time2+Check/InterFace+"
              "Check/TaskDisp+Check/SoeAve+Check/bps+Check/InterFaceName+Check/FullScreenHide+ComRange/sendVol+"
              "ComRange/receVol+"
              "ComRange/sendMax+ComRange/receMax+Color/base+Color/send+Color/rece+Color/cpu+Color/text+Color/mem");
}

// Each case runs a program from `ini`, lets `act` change the live state and
// ends it; the listed lines must then stand in the file exactly so.
struct FormCase {
    const char* name;
    const char* ini;
    // May be null when the start-up text alone sets up the case; the loop then ends the program
    // without calling it.
    std::function<void(Session&)> act;
    std::vector<Entry> lines;
};

TEST(ShutdownSave, ValueForms) {
    const FormCase cases[] = {
        {"chase on", "", nullptr, {{"TimeInterval", "Time1", "100"}}},
        {"chase off", "", [](Session& s) { s.app->RunMenuCommand(MenuCommand::ToggleChase); },
         {{"TimeInterval", "Time1", "0"}}},
        {"chase off from the file", "[TimeInterval]\r\nTime1=0\r\n", nullptr, {{"TimeInterval", "Time1", "0"}}},
        {"tray off", "", nullptr, {{"Check", "TaskDisp", "0"}}},
        {"tray on", "", [](Session& s) { s.app->RunMenuCommand(MenuCommand::ToggleTrayIcon); },
         {{"Check", "TaskDisp", "1"}}},
        // End takes the icon away but the choice stays for the next start.
        {"tray on from the file", "[Check]\r\nTaskDisp=1\r\n", nullptr, {{"Check", "TaskDisp", "1"}}},
        {"positive offsets",
         "",
         [](Session& s) {
             s.ApplyOptions([](OptionsDialog& d) {
                 Session::Scroll(d, "offsetX", 35);
                 Session::Scroll(d, "offsetY", 100);
             });
         },
         {{"Coord", "xx", " 35"}, {"Coord", "yy", " 100"}}},
        {"negative offsets",
         "",
         [](Session& s) {
             s.ApplyOptions([](OptionsDialog& d) {
                 Session::Scroll(d, "offsetX", -35);
                 Session::Scroll(d, "offsetY", -100);
             });
         },
         {{"Coord", "xx", "-35"}, {"Coord", "yy", "-100"}}},
        {"strip left of and above the screen",
         "",
         [](Session& s) { s.DragStripTo(-1200, -450); },
         {{"Coord", "cd-x", "-1200"}, {"Coord", "cd-y", "-450"}}},
        {"strip on the screen", "", [](Session& s) { s.DragStripTo(4500, 0); },
         {{"Coord", "cd-x", " 4500"}, {"Coord", "cd-y", " 0"}}},
        {"fractional position", "", [](Session& s) { s.DragStripTo(4500.25, -7.5); },
         {{"Coord", "cd-x", " 4500.25"}, {"Coord", "cd-y", "-7.5"}}},
        {"position restored from the file", "[TimeInterval]\r\nTime1=0\r\n[Coord]\r\ncd-x=-300\r\ncd-y= 7000\r\n",
         nullptr, {{"Coord", "cd-x", "-300"}, {"Coord", "cd-y", " 7000"}}},
        {"interval outside the dialog's list", "[TimeInterval]\r\nTime2= 1500\r\n", nullptr,
         {{"TimeInterval", "Time2", " 1500"}}},
        {"stored scales, averaging and unit",
         "[ComRange]\r\nsendVol= 1000\r\nreceVol= 130\r\n[Check]\r\nSoeAve= 59\r\nbps= 8\r\n", nullptr,
         {{"ComRange", "sendVol", " 1000"}, {"ComRange", "receVol", " 130"}, {"Check", "SoeAve", " 59"},
          {"Check", "bps", " 8"}}},
        {"stored colours",
         "[Color]\r\nbase= 0\r\nsend= 255\r\nrece= 65280\r\ncpu= 8421504\r\nmem= 16711680\r\ntext= 1\r\n", nullptr,
         {{"Color", "base", " 0"}, {"Color", "send", " 255"}, {"Color", "rece", " 65280"},
          {"Color", "cpu", " 8421504"}, {"Color", "mem", " 16711680"}, {"Color", "text", " 1"}}},
        // The live colours are saved, not what the file held at start-up.
        {"colours changed while running",
         "",
         [](Session& s) {
             s.fake.dialogs.colourAnswers = {platform::Rgb(1, 2, 3),    platform::Rgb(4, 5, 6),
                                             platform::Rgb(7, 8, 9),    platform::Rgb(10, 11, 12),
                                             platform::Rgb(13, 14, 15), platform::Rgb(16, 17, 18)};
             s.ApplyOptions([](OptionsDialog& d) {
                 for (const char* box :
                      {"backgroundColour", "sendColour", "receiveColour", "cpuColour", "memoryColour", "textColour"})
                     d.OnClick(box);
             });
         },
         {{"Color", "base", " " + std::to_string(platform::Rgb(1, 2, 3))},
          {"Color", "send", " " + std::to_string(platform::Rgb(4, 5, 6))},
          {"Color", "rece", " " + std::to_string(platform::Rgb(7, 8, 9))},
          {"Color", "cpu", " " + std::to_string(platform::Rgb(10, 11, 12))},
          {"Color", "mem", " " + std::to_string(platform::Rgb(13, 14, 15))},
          {"Color", "text", " " + std::to_string(platform::Rgb(16, 17, 18))}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.ini);
        ASSERT_TRUE(s.started);
        if (c.act) c.act(s);
        s.app->End();
        for (const auto& l : c.lines) EXPECT_EQ(s.Value(l.section, l.key), l.value) << l.section << "/" << l.key;
        EXPECT_EQ(s.fake.toolkit.quitStatus, 0);
    }
}

TEST(ShutdownSave, AFailedSaveKeepsEveryOldValueAndIsToldAtExit) {
    Session s;
    ASSERT_TRUE(s.started);
    s.IniText() = StaleFile();
    // The counter already includes start-up's replacements, so its present value is the number of
    // the next call, the one End makes.
    s.files.refuse = {s.files.replacements};
    s.app->RunMenuCommand(MenuCommand::End);
    EXPECT_EQ(s.IniText(), StaleFile()) << "all keys old, none new";
    // Must stop the test on failure, since the next check reads element 0.
    ASSERT_EQ(s.fake.toolkit.exitReports.size(), 1u);
    EXPECT_EQ(s.fake.toolkit.exitReports[0],
              "Hemu: the settings could not be saved to " + s.fake.IniPath() + ": Input/output error");
    EXPECT_TRUE(s.fake.toolkit.errors.empty()) << "no message box once the windows are gone";
    EXPECT_EQ(s.fake.toolkit.quitStatus, 0);
}

TEST(ShutdownSave, AFailedSaveAtTheEndOfTheSessionSaysSo) {
    Session s;
    ASSERT_TRUE(s.started);
    // Fails inside the fake itself rather than in SnapshotFiles, and stays on for later writes
    // too, unlike a single number in refuse.
    s.fake.files.failWrites = true;
    s.fake.toolkit.endSession();
    ASSERT_EQ(s.fake.toolkit.exitReports.size(), 1u);
    // The "(session) " prefix tells this report from the one after a menu End, which begins
    // directly with "Hemu:".
    EXPECT_TRUE(s.fake.toolkit.exitReports[0].starts_with("(session) Hemu: the settings could not be saved"))
        << s.fake.toolkit.exitReports[0];
}

TEST(ShutdownSave, AReadOnlyFileStaysAsItWasAndTheProgramStillEnds) {
    // Starts with the tray icon on, so the test can show that it is still taken away when the save
    // fails.
    Session s("[Check]\r\nTaskDisp=1\r\n");
    ASSERT_TRUE(s.started);
    s.IniText() = StaleFile();
    s.fake.files.failWrites = true;
    const auto from = s.CallsSoFar();
    s.app->RunMenuCommand(MenuCommand::End);
    EXPECT_EQ(s.IniText(), StaleFile());
    // With failWrites the attempt still reaches the fake and is logged, so a retry would raise
    // this count to 2. A call stopped by refuse would not appear here.
    EXPECT_EQ(s.CallCount("write " + s.fake.IniPath(), from), 1) << "one save, tried once";
    EXPECT_EQ(s.fake.toolkit.exitReports.size(), 1u);
    EXPECT_FALSE(s.fake.shell.trayShown);
    EXPECT_TRUE(s.Window("strip").destroyed);
    EXPECT_EQ(s.fake.toolkit.quitStatus, 0);
}

// ---- End --------------------------------------------------------------------

TEST(End, TakesEverythingDownInOrder) {
    Session s("[Check]\r\nTaskDisp=1\r\n");
    ASSERT_TRUE(s.started);
    s.app->RunMenuCommand(MenuCommand::Options);
    s.app->RunMenuCommand(MenuCommand::ChooseInterface);
    ASSERT_NE(s.app->OpenOptionsDialog(), nullptr);
    ASSERT_TRUE(s.fake.shell.trayShown);
    s.IniText() = StaleFile();
    const auto from = s.CallsSoFar();
    s.app->RunMenuCommand(MenuCommand::End);

    const auto since = s.CallsSince(from);
    ExpectCallsInOrder(since,
                       {"tray remove", "destroy options", "destroy chooser", "destroy strip", "quit 0"});
    EXPECT_EQ(s.CallIndex("quit 0", from), static_cast<long>(s.CallsSoFar()) - 1) << "quits last";
    EXPECT_EQ(s.CallCount("quit 0"), 1);

    // The chooser's store of its choice joins the strip's save: one write,
    // after the chooser and before the strip go.
    ExpectCallsInOrder(since, {"destroy options", "destroy chooser", "write " + s.fake.IniPath(), "destroy strip"});
    EXPECT_EQ(s.CallCount("write " + s.fake.IniPath(), from), 1);
    EXPECT_EQ(s.Value("Check", "InterFace"), " 0");
    EXPECT_EQ(s.Value("Color", "mem"), " 65535");

    EXPECT_FALSE(s.fake.shell.trayShown);
    EXPECT_EQ(s.app->OpenOptionsDialog(), nullptr);
    EXPECT_TRUE(s.Window("chooser").destroyed);
    EXPECT_FALSE(s.app->Running());
    EXPECT_EQ(s.app->PlacementTimer().Interval(), 0);
    EXPECT_EQ(s.app->SamplingTimer().Interval(), 0);
    EXPECT_EQ(s.fake.toolkit.quitStatus, 0);

    // Nothing ticks any more, and a second End finds nothing to do.
    const std::size_t after = s.CallsSoFar();
    const int writes = s.fake.files.writes;
    s.fake.toolkit.Advance(10000);
    s.app->End();
    s.app->RunMenuCommand(MenuCommand::End);
    EXPECT_EQ(s.CallsSoFar(), after);
    EXPECT_EQ(s.fake.files.writes, writes);
}

TEST(End, SecondTrayRemovalDuringTheStripsUnloadIsHarmless) {
    Session s("[Check]\r\nTaskDisp=1\r\n");
    ASSERT_TRUE(s.started);
    s.app->End();
    // Once by End, once by the strip's own unloading; the icon is gone.
    EXPECT_EQ(s.CallCount("tray remove"), 2);
    EXPECT_FALSE(s.fake.shell.trayShown);
    EXPECT_EQ(s.CallCount("tray add"), 1);
}

TEST(End, WithTheIconNeverShownNoIconIsAdded) {
    // Every way of ending the program.
    const std::pair<const char*, std::function<void(Session&)>> ways[] = {
        {"menu End", [](Session& s) { s.app->RunMenuCommand(MenuCommand::End); }},
        {"grip double-click", [](Session& s) { s.Strip().OnDblClick("grip"); }},
        {"close request", [](Session& s) { s.Window("strip").Events().OnQueryUnload(CloseReason::User); }},
        {"end of session", [](Session& s) { s.fake.toolkit.endSession(); }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        Session s;
        ASSERT_TRUE(s.started);
        ASSERT_TRUE(s.fake.toolkit.endSession) << "start-up sets the end-session handler";
        way(s);
        EXPECT_EQ(CallsStartingWith(s.fake.toolkit.calls, "tray add"), Calls{});
        EXPECT_FALSE(s.app->Running());
        EXPECT_EQ(s.Value("Check", "InterFace"), " 0");
        EXPECT_EQ(s.Value("Coord", "cd-x"), " 300");
        EXPECT_EQ(s.Value("Color", "mem"), " 65535");
        EXPECT_EQ(s.fake.toolkit.quitStatus, 0);
    }
}

TEST(End, WaysOfEndingSaveTheLiveState) {
    const std::pair<const char*, std::function<void(Session&)>> ways[] = {
        {"grip double-click", [](Session& s) { s.Strip().OnDblClick("grip"); }},
        {"close request", [](Session& s) { s.Window("strip").Events().OnQueryUnload(CloseReason::User); }},
        {"end of session", [](Session& s) { s.fake.toolkit.endSession(); }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        Session s("[Check]\r\nTaskDisp=1\r\n");
        ASSERT_TRUE(s.started);
        s.app->RunMenuCommand(MenuCommand::Options);
        // Ended before the drag's own save.
        s.DragStripTo(4500, 600);
        s.app->SelectInterface(1);
        way(s);
        EXPECT_EQ(s.Value("Coord", "cd-x"), " 4500");
        EXPECT_EQ(s.Value("Check", "InterFace"), " 1");
        EXPECT_EQ(s.Value("Check", "TaskDisp"), "1");
        EXPECT_FALSE(s.fake.shell.trayShown);
        EXPECT_EQ(s.app->OpenOptionsDialog(), nullptr);
        EXPECT_TRUE(s.Window("chooser").destroyed);
        EXPECT_TRUE(s.Window("strip").destroyed);
        EXPECT_EQ(s.fake.toolkit.quitStatus, 0);
    }
}

// Logging out or shutting down with the screen locked: the strip stands at
// the parking spot, and the window system has told of that move too. Every
// save that can come then stores where the user had put the strip.
TEST(End, ASessionEndedWhileParkedKeepsTheUsersPlace) {
    const std::pair<const char*, std::function<void(Session&)>> ways[] = {
        {"end of session", [](Session& s) { s.fake.toolkit.endSession(); }},
        {"lost display", [](Session& s) { s.app->SaveBeforeLosingTheDisplay(); }},
        {"menu End", [](Session& s) { s.app->RunMenuCommand(MenuCommand::End); }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        Session s;
        ASSERT_TRUE(s.started);
        s.StopSamplingTicks();
        s.DragStripTo(4500, 600);
        s.fake.toolkit.Advance(3000);
        ASSERT_EQ(s.Value("Coord", "cd-x"), " 4500") << "the drag was saved";
        s.fake.desktop.screenSaver = true;
        s.fake.toolkit.Advance(1000);
        auto& strip = s.Window("strip");
        ASSERT_EQ(strip.Desc().topTw, kParkedTw) << "parked";
        strip.MovedByWindowSystem(kParkedTw, kParkedTw);
        way(s);
        EXPECT_EQ(s.Value("Coord", "cd-x"), " 4500");
        EXPECT_EQ(s.Value("Coord", "cd-y"), " 600");
    }
}

TEST(End, DoubleClickElsewhereThanTheGripDoesNothing) {
    // Covers named parts of the strip, the name "strip" itself and an empty name; only "grip" ends
    // the program.
    for (const char* element : {"sendText", "cpuText", "sendBar", "sendAverage", "strip", ""}) {
        SCOPED_TRACE(element);
        Session s;
        ASSERT_TRUE(s.started);
        const std::size_t calls = s.CallsSoFar();
        s.Strip().OnDblClick(element);
        EXPECT_TRUE(s.app->Running());
        EXPECT_EQ(s.CallsSoFar(), calls);
        // -1 is the status before any quit, so it shows that none was asked for, whereas 0 means a
        // normal end.
        EXPECT_EQ(s.fake.toolkit.quitStatus, -1);
    }
}

TEST(End, AnOpenAboutBoxKeepsTheProcessUntilItsOk) {
    Session s("[Check]\r\nTaskDisp=1\r\n");
    ASSERT_TRUE(s.started);
    s.app->RunMenuCommand(MenuCommand::About);
    ASSERT_NE(s.app->OpenAboutBox(), nullptr);
    s.app->RunMenuCommand(MenuCommand::End);

    EXPECT_FALSE(s.app->Running());
    EXPECT_FALSE(s.fake.shell.trayShown);
    EXPECT_TRUE(s.Window("chooser").destroyed);
    // The save belongs to End and does not wait for the box: the values are in the file while the
    // process is still held open.
    EXPECT_EQ(s.Value("Color", "mem"), " 65535");
    // Read again after the click has destroyed the window, so this must refer to a record the fake
    // keeps beyond that point.
    auto& about = s.Window("about");
    EXPECT_TRUE(about.IsVisible());
    EXPECT_EQ(s.fake.toolkit.quitStatus, -1);

    about.Events().OnClick("okButton");
    EXPECT_TRUE(about.destroyed);
    EXPECT_EQ(s.fake.toolkit.quitStatus, 0);
    // Counted from the start of the run: End itself must not have asked to quit, and closing the
    // box must ask just once.
    EXPECT_EQ(s.CallCount("quit 0"), 1);
}

TEST(End, AboutBoxClosedByItsTitleBarAlsoEndsTheProcess) {
    Session s;
    ASSERT_TRUE(s.started);
    s.app->RunMenuCommand(MenuCommand::About);
    s.app->RunMenuCommand(MenuCommand::End);
    EXPECT_EQ(s.fake.toolkit.quitStatus, -1);
    // Takes the close request path instead of the button. With the rest already gone, this closes
    // the last window, and the quit held back by End follows.
    s.Window("about").Events().OnQueryUnload(CloseReason::User);
    EXPECT_EQ(s.fake.toolkit.quitStatus, 0);
}

TEST(End, EndOfSessionQuitsEvenWithTheAboutBoxOpen) {
    Session s;
    ASSERT_TRUE(s.started);
    s.app->RunMenuCommand(MenuCommand::About);
    // Unlike a menu End, this does not wait for the box: the quit status is 0 straight after the
    // call, with no click or close in between, and the settings are saved as well.
    s.fake.toolkit.endSession();
    EXPECT_FALSE(s.app->Running());
    EXPECT_EQ(s.Value("Check", "InterFace"), " 0");
    EXPECT_EQ(s.Value("Color", "base"), " 16711680");
    EXPECT_EQ(s.fake.toolkit.quitStatus, 0);
}

}  // namespace
}  // namespace hemu
