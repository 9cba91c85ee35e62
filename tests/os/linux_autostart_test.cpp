/*
 * Checks the text of an autostart entry first, then its life on disk. The plain tests feed tables
 * to pure functions that choose the folder, build the entry's text and decide whether a text
 * counts as on. The fixture tests then run enable, query and disable in a new temporary folder,
 * and compare the file's bytes with what the text function returns. Enable and Disable answer with
 * an empty string for success and a message for failure, so comparisons with "" are success
 * checks. The last test checks the path of the running program.
 */
#ifndef _WIN32
// The XDG autostart entry against the real file system.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/linux/posix_files.h"
#include "platform/linux/xdg_autostart.h"

namespace {

using hemu::posix::AutostartEntryIsOn;
using hemu::posix::AutostartEntryText;
using hemu::posix::AutostartFolder;
using hemu::posix::PosixFiles;
using hemu::posix::XdgAutostart;
namespace fs = std::filesystem;

// A file that cannot be opened gives "", so a missing entry shows up as a text mismatch and not as
// an exception.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class XdgAutostartTest : public ::testing::Test {
protected:
    // Only root_ exists after this. The config and autostart folders are left out so that Enable
    // has to make them itself.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "hemu-autostart-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer, and
        // root_ may be copied only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        folder_ = root_ + "/config/autostart";
        entry_ = folder_ + "/hemu.desktop";
    }
    void TearDown() override { fs::remove_all(root_); }
    XdgAutostart Autostart(const std::string& executable = "/usr/bin/hemu") {
        return XdgAutostart(files_, folder_, executable);
    }
    // Replaces any entry already there. The temporary stream closes at the end of its statement,
    // so the bytes are in the file before the next Enabled() call.
    void WriteEntry(const std::string& text) {
        fs::create_directories(folder_);
        std::ofstream(entry_, std::ios::binary) << text;
    }

    PosixFiles files_;
    std::string root_, folder_, entry_;
};

TEST(AutostartPlace, TheConfigFolderOfTheBaseDirectoryConvention) {
    struct Case {
        const char *xdg, *home, *expected;
    };
    // An absolute first path wins, and its trailing slash is not doubled. An empty or relative one
    // falls back to .config under the home folder. If that is not absolute either, the result is
    // "", which Enable reports as an error.
    const Case cases[] = {
        {"/home/u/.cfg", "/home/u", "/home/u/.cfg/autostart"},
        {"/home/u/.cfg/", "/home/u", "/home/u/.cfg/autostart"},
        {"", "/home/u", "/home/u/.config/autostart"},
        {"relative/cfg", "/home/u", "/home/u/.config/autostart"},
        {"", "", ""},
        {"cfg", "home", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg) + " | " + c.home);
        EXPECT_EQ(AutostartFolder(c.xdg, c.home), c.expected);
    }
}

TEST(AutostartText, ExecQuotesAndEscapesThePath) {
    struct Case {
        const char *path, *exec, *tryExec;
    };
    // Exec passes through more steps than TryExec. One backslash in the path becomes two by
    // quoting and four by the string escape in Exec, but just two in TryExec. A percent sign is
    // doubled in Exec alone.
    const Case cases[] = {
        {"/usr/bin/hemu", R"(Exec="/usr/bin/hemu")", "TryExec=/usr/bin/hemu"},
        {"/opt/my tools/hemu", R"(Exec="/opt/my tools/hemu")", "TryExec=/opt/my tools/hemu"},
        // A quote, a grave accent and a dollar take one backslash inside
        // the quotes; that backslash and a literal one are then doubled as
        // a string value's escape.
        {R"(/o/a"b`c$d/hemu)", R"(Exec="/o/a\\"b\\`c\\$d/hemu")", R"(TryExec=/o/a"b`c$d/hemu)"},
        {R"(/o/back\slash/hemu)", R"(Exec="/o/back\\\\slash/hemu")", R"(TryExec=/o/back\\slash/hemu)"},
        {"/o/100%/hemu", R"(Exec="/o/100%%/hemu")", "TryExec=/o/100%/hemu"},
        {"/o/new\nline/hemu", R"(Exec="/o/new\nline/hemu")", R"(TryExec=/o/new\nline/hemu)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string text = AutostartEntryText(c.path);
        // The line feeds on both sides make this a match of a whole line, so extra text before or
        // after the value fails.
        EXPECT_NE(text.find(std::string("\n") + c.exec + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\n") + c.tryExec + "\n"), std::string::npos) << text;
    }
    const std::string text = AutostartEntryText("/usr/bin/hemu");
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\nName=Hemu\n")) << text;
    EXPECT_TRUE(AutostartEntryIsOn(text));
}

TEST(AutostartText, SwitchedOffByHiddenOrTheGnomeKeyInTheMainGroupOnly) {
    struct Case {
        const char* text;
        bool on;
    };
    // Spaces around the equals sign, a carriage return and a missing final line feed must not hide
    // a switch. Empty text counts as on because nothing in it says off; a missing file is a
    // separate matter, for Enabled().
    const Case cases[] = {
        {"[Desktop Entry]\nExec=hemu\n", true},
        {"[Desktop Entry]\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = true\r\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
        {"[Desktop Entry]\nExec=hemu\n[Desktop Action quiet]\nHidden=true\n", true},
        {"# Hidden=true\n[Desktop Entry]\nExec=hemu\n", true},
        {"[Desktop Entry]\nHidden=true", false},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AutostartEntryIsOn(c.text), c.on);
    }
}

TEST_F(XdgAutostartTest, EnableWritesTheEntryInAFolderItMakesAndDisableRemovesIt) {
    auto autostart = Autostart("/opt/hemu 1.66/hemu");
    EXPECT_EQ(autostart.EntryPath(), entry_);
    EXPECT_FALSE(autostart.Enabled());
    ASSERT_EQ(autostart.Enable(), "");
    EXPECT_TRUE(autostart.Enabled());
    EXPECT_EQ(Slurp(entry_), AutostartEntryText("/opt/hemu 1.66/hemu"));
    EXPECT_EQ(autostart.Enable(), "") << "a second time replaces it";
    EXPECT_EQ(Slurp(entry_), AutostartEntryText("/opt/hemu 1.66/hemu"));
    ASSERT_EQ(autostart.Disable(), "");
    EXPECT_FALSE(fs::exists(entry_));
    EXPECT_FALSE(autostart.Enabled());
    EXPECT_EQ(autostart.Disable(), "") << "nothing there is nothing to remove";
    // Only the entry went; its folder stays for other programs' entries.
    EXPECT_TRUE(fs::is_directory(folder_));
    // An empty folder also shows that the two writes left no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 0);
}

TEST_F(XdgAutostartTest, TheMarkFollowsWhatOthersDidToTheEntry) {
    auto autostart = Autostart();
    WriteEntry("[Desktop Entry]\nType=Application\nExec=/somewhere/else/hemu\n");
    EXPECT_TRUE(autostart.Enabled()) << "an entry of another copy starts the program too";
    WriteEntry("[Desktop Entry]\nType=Application\nExec=/usr/bin/hemu\nHidden=true\n");
    EXPECT_FALSE(autostart.Enabled()) << "switched off in the session's settings";
    // The Hidden line has to go, so Enable must replace the whole text and not just add to it.
    ASSERT_EQ(autostart.Enable(), "");
    EXPECT_TRUE(autostart.Enabled()) << "switched on again with an entry of our own";
    EXPECT_EQ(Slurp(entry_), AutostartEntryText("/usr/bin/hemu"));
    // The same object is asked again after the removal, so an answer remembered from before would
    // fail here.
    fs::remove(entry_);
    EXPECT_FALSE(autostart.Enabled());
}

TEST_F(XdgAutostartTest, FailuresAreToldWithThePath) {
    // A file where the folder should be: nothing can be written there.
    fs::create_directories(root_ + "/config");
    std::ofstream(folder_) << "not a folder";
    auto blocked = Autostart();
    // With the system's words for why.
    EXPECT_EQ(blocked.Enable(), "Cannot write " + entry_ + ": Not a directory.");
    EXPECT_FALSE(blocked.Enabled());
    // The plain file has to go before a folder can be made under the same name.
    fs::remove(folder_);

    // A folder in the entry's place cannot be removed as a file, and is no entry.
    fs::create_directories(entry_ + "/inside");
    auto occupied = Autostart();
    EXPECT_FALSE(occupied.Enabled());
    // The child folder keeps entry_ from being empty, so removing it as an empty folder fails too.
    // Only the start of the message is compared, which leaves the system's reason open.
    EXPECT_TRUE(occupied.Disable().starts_with("Cannot remove " + entry_ + ": ")) << occupied.Disable();

    EXPECT_EQ(XdgAutostart(files_, "", "/usr/bin/hemu").Enable(),
              "Neither XDG_CONFIG_HOME nor HOME names a folder for the autostart entry.");
    EXPECT_FALSE(XdgAutostart(files_, "", "/usr/bin/hemu").Enabled());
    EXPECT_EQ(XdgAutostart(files_, "", "/usr/bin/hemu").Disable(), "");
    // A path that is empty or not absolute is refused. The folder still stands in the entry's
    // place, so this message also shows that the path is judged before a failed write is reported.
    EXPECT_EQ(Autostart("").Enable(), "Cannot tell where the program's executable is.");
    EXPECT_EQ(Autostart("hemu").Enable(), "Cannot tell where the program's executable is.");
}

TEST(RunningExecutable, IsThisTestProgram) {
    const std::string path = hemu::posix::RunningExecutable();
    // Stops the test here on an empty path, since front() needs at least one character.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // canonical follows the kernel's link to the running binary, so the function must return the
    // resolved path and not the link's own name.
    EXPECT_EQ(fs::canonical("/proc/self/exe").string(), path);
}

}  // namespace
#endif
