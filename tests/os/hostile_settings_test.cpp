#ifndef _WIN32
// Hostile settings files through the real start-up and End: the program on
// the fake toolkit, but with the real Linux files service, so that folders,
// FIFOs, links, unreadable and immutable files are what the kernel makes of
// them. Each case gives the values the program must start with and what the
// file must be after End.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/posix_files.h"
#include "settings/ini_encoding.h"

namespace hemu {
namespace {

// "" for what cannot be read.
std::string Slurp(const std::string& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    } catch (const std::exception&) {
        return {};
    }
}

void Put(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// What the program started with, for the values the cases look at.
struct Started {
    std::int16_t sendScale = 10;
    std::int32_t intervalMs = 1000;
    std::int16_t lastSlot = 20;
    std::int32_t background = 16711680;
    double leftTw = 300;
    bool chase = true;
};

enum class After {
    Saved,      // the full key set stands in it, in the file's own encoding
    Unchanged,  // byte for byte as before
    Untouched,  // whatever stands there (folder, FIFO) is still there, unwritten
};

struct Case {
    const char* name;
    std::function<bool(const std::string& path)> make;  // false: the system cannot make it here
    Started expect;
    After after;
    bool warned = false;  // one warning at start-up
    // For a saved file: text of the user's that must still stand in it (the
    // save changes its own keys' lines and nothing else).
    std::vector<std::string> keeps = {};
    // Words the warning must hold: why the file cannot be saved.
    const char* why = "";
};

// A file with `content` and then `change` made to it.
std::function<bool(const std::string&)> FileThen(std::string content, std::function<bool(const std::string&)> change) {
    return [content, change](const std::string& path) {
        Put(path, content);
        return change(path);
    };
}

std::function<bool(const std::string&)> File(std::string content) {
    return [content](const std::string& path) {
        Put(path, content);
        return true;
    };
}

class HostileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/hemu-hostile.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        ASSERT_EQ(::setenv("XDG_CONFIG_HOME", root_.c_str(), 1), 0);
        // Mounts of this test's own (a full disk, a read-only folder) in a
        // mount namespace of its own; without the right to, those cases are
        // skipped.
        mounts_ = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }
    void TearDown() override {
        Shell("umount '" + root_ + "/hemu' 2>/dev/null");
        Shell("chattr -i '" + root_ + "/hemu/Hemu.ini' 2>/dev/null");
        Shell("rm -rf '" + root_ + "'");
        ::unsetenv("XDG_CONFIG_HOME");
    }

    std::string root_;
    bool mounts_ = false;
};

// Chase off with a place: the stored position must stand after start-up.
const std::string kPlaced = "[TimeInterval]\r\nTime1=0\r\n[Coord]\r\ncd-x= 4500\r\ncd-y= 600\r\n";

TEST_F(HostileSettingsTest, StartUpTakesWhatItCanAndEndLeavesTheRightFile) {
    const Started defaults;
    auto with = [&](auto change) {
        Started s = defaults;
        change(s);
        return s;
    };
    const std::string big = "[ComRange]\r\nsendVol= 800\r\n" + std::string(20 * 1024 * 1024, ';') + "\r\n";
    const Case cases[] = {
        {"empty file", File(""), defaults, After::Saved},
        {"blank values", File("[ComRange]\r\nsendVol=\r\n[TimeInterval]\r\nTime2=  \r\n"), defaults, After::Saved},
        {"not numbers", File("[ComRange]\r\nsendVol=ten\r\n[Check]\r\nSoeAve=--3\r\n"), defaults, After::Saved},
        {"out of range", File("[ComRange]\r\nsendVol= 5000\r\n[Check]\r\nSoeAve= 0\r\n[Color]\r\nbase=-1\r\n"),
         defaults, After::Saved},
        {"huge numbers", File("[TimeInterval]\r\nTime2= 99999999999999999999999999\r\n"), defaults, After::Saved},
        {"NaN and inf", File("[TimeInterval]\r\nTime1=0\r\n[Coord]\r\ncd-x=nan\r\ncd-y=inf\r\n"),
         with([](Started& s) { s.chase = false; }), After::Saved},
        {"hex", File("[ComRange]\r\nsendVol=0x20\r\n[Color]\r\nbase=0xFF\r\n"), defaults, After::Saved},
        {"quotes", File("[ComRange]\r\nsendVol=\"500\"\r\n[Check]\r\nSoeAve='9'\r\n"),
         with([](Started& s) {
             s.sendScale = 500;
             s.lastSlot = 9;
         }),
         After::Saved},
        {"a very long line", File("[ComRange]\r\nsendVol= 2" + std::string(100000, '0') + "\r\n"), defaults,
         After::Saved},
        {"binary bytes and NULs", File(std::string("\x01\xfe") + std::string(1, '\0') + "\r\n[ComRange]\r\nsendVol= 200" +
                                           std::string(1, '\0') + "junk\r\n\x01\x02"),
         with([](Started& s) { s.sendScale = 200; }), After::Saved, false,
         {std::string("\x01\xfe") + std::string(1, '\0') + "\r\n[ComRange]\r\n", "\r\n\x01\x02\r\n"}},
        {"UTF-8 mark", File("\xEF\xBB\xBF[ComRange]\r\nsendVol= 300\r\n" + kPlaced),
         with([](Started& s) {
             s.sendScale = 300;
             s.chase = false;
             s.leftTw = 4500;
         }),
         After::Saved},
        {"UTF-16 mark", File(EncodeIni(IniEncoding::Utf16Le, "[ComRange]\r\nsendVol= 300\r\n")),
         with([](Started& s) { s.sendScale = 300; }), After::Saved},
        {"UTF-16 big-endian", File(EncodeIni(IniEncoding::Utf16Be, "[Check]\r\nSoeAve= 5\r\n")),
         with([](Started& s) { s.lastSlot = 5; }), After::Saved},
        {"CR-only line ends", File("[ComRange]\rsendVol= 400\r[TimeInterval]\rTime2= 2000\r"),
         with([](Started& s) {
             s.sendScale = 400;
             s.intervalMs = 2000;
         }),
         After::Saved, false, {"[ComRange]\rsendVol= 400\r"}},
        {"duplicate sections and keys",
         File("[ComRange]\r\nsendVol= 500\r\nsendVol= 600\r\n[ComRange]\r\nsendVol= 700\r\n[comrange]\r\n"),
         with([](Started& s) { s.sendScale = 500; }), After::Saved, false,
         // The later copies stay as they are; the first section takes the new keys.
         {"[ComRange]\r\nsendVol= 500\r\nsendVol= 600\r\n", "\r\n[ComRange]\r\nsendVol= 700\r\n[comrange]\r\n"}},
        {"UTF-16 without a mark", File(EncodeIni(IniEncoding::Utf16LeUnmarked, "[ComRange]\r\nsendVol= 300\r\n")),
         with([](Started& s) { s.sendScale = 300; }), After::Saved},
        {"UTF-16 big-endian without a mark",
         File(EncodeIni(IniEncoding::Utf16BeUnmarked, "[Check]\r\nSoeAve= 5\r\n" + kPlaced)),
         with([](Started& s) {
             s.lastSlot = 5;
             s.chase = false;
             s.leftTw = 4500;
         }),
         After::Saved},
        // U+4E00 puts its NUL in the other byte: no encoding to trust.
        {"UTF-16 without a mark, not all high bytes NUL",
         File(std::string("[\0C\0]\0\0\x4E\r\0\n\0", 12)), defaults, After::Unchanged, true, {}, "encoding"},
        {"a 20 MB file", File(big), with([](Started& s) { s.sendScale = 800; }), After::Unchanged, true, {}, "larger"},
        // Root could replace it; the user made it read-only.
        {"a read-only file",
         FileThen("[ComRange]\r\nsendVol= 350\r\n", [](const std::string& p) { return ::chmod(p.c_str(), 0444) == 0; }),
         with([](Started& s) { s.sendScale = 350; }), After::Unchanged, true, {}, "read-only"},
        {"a hard-linked file",
         FileThen("[ComRange]\r\nsendVol= 450\r\n",
                  [&](const std::string& p) { return ::link(p.c_str(), (root_ + "/other-name.ini").c_str()) == 0; }),
         with([](Started& s) { s.sendScale = 450; }), After::Unchanged, true, {}, "hard links"},
        {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }, defaults, After::Untouched,
         true},
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, defaults, After::Untouched,
         true},
        {"a symbolic link",
         [&](const std::string& p) {
             Put(root_ + "/elsewhere.ini", "[ComRange]\r\nsendVol= 900\r\n");
             return ::symlink("../elsewhere.ini", p.c_str()) == 0;
         },
         with([](Started& s) { s.sendScale = 900; }), After::Saved},
        // Regular, and every read of it fails: unreadable even for root.
        {"an unreadable file", [](const std::string& p) { return ::symlink("/proc/self/mem", p.c_str()) == 0; },
         defaults, After::Untouched, true},
        {"an immutable file",
         [](const std::string& p) {
             Put(p, "[ComRange]\r\nsendVol= 250\r\n");
             return Shell("chattr +i '" + p + "' 2>/dev/null");
         },
         with([](Started& s) { s.sendScale = 250; }), After::Unchanged, true, {}, "immutable"},
        // The folder a small file system of its own, filled up.
        {"a full disk",
         [&](const std::string& p) {
             const std::string folder = root_ + "/hemu";
             if (!mounts_ || !Shell("mount -t tmpfs -o size=64k hemu-full '" + folder + "'")) return false;
             Put(p, "[ComRange]\r\nsendVol= 550\r\n");
             Shell("dd if=/dev/zero of='" + folder + "/filler' bs=4k 2>/dev/null");
             return true;
         },
         with([](Started& s) { s.sendScale = 550; }), After::Unchanged, true, {}, "No space left on device"},
        // Even root cannot write there.
        {"a read-only folder",
         [&](const std::string& p) {
             const std::string folder = root_ + "/hemu";
             Put(p, "[ComRange]\r\nsendVol= 650\r\n");
             return mounts_ && Shell("mount --bind '" + folder + "' '" + folder + "' && mount -o remount,ro,bind '" +
                                     folder + "' '" + folder + "'");
         },
         with([](Started& s) { s.sendScale = 650; }), After::Unchanged, true, {}, "Read-only file system"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell("umount '" + root_ + "/hemu' 2>/dev/null; chattr -i '" + root_ + "/hemu/Hemu.ini' 2>/dev/null");
        ASSERT_TRUE(Shell("rm -rf '" + root_ + "/hemu' && mkdir -p '" + root_ + "/hemu'"));
        const std::string path = root_ + "/hemu/Hemu.ini";
        if (!c.make(path)) {
            std::cout << "  (skipped: " << c.name << " cannot be made here)\n";
            continue;
        }
        struct stat before {};
        ::lstat(path.c_str(), &before);
        const std::string bytesBefore = S_ISREG(before.st_mode) || S_ISLNK(before.st_mode) ? Slurp(path) : "";

        fake::FakePlatform fake;
        fake.interfaces.rows = {{1, hemu::platform::IfKind::Ethernet, "eth0"}};
        posix::PosixFiles files;
        auto app = std::make_unique<Application>(platform::Services{
            fake.toolkit, fake.shell, files, fake.process, fake.readings, fake.cpu, fake.interfaces, fake.desktop,
            fake.dialogs, fake.autostart});
        ASSERT_TRUE(app->Start());
        const Settings& s = app->CurrentSettings();
        EXPECT_EQ(s.options.sendScale, c.expect.sendScale);
        EXPECT_EQ(s.options.samplingIntervalMs, c.expect.intervalMs);
        EXPECT_EQ(s.options.averageLastSlot, c.expect.lastSlot);
        EXPECT_EQ(s.options.colours.background, c.expect.background);
        EXPECT_EQ(s.chase, c.expect.chase);
        EXPECT_EQ(app->Strip().LeftTw(), c.expect.leftTw);
        ASSERT_EQ(fake.toolkit.errors.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(fake.toolkit.errors[0].find(c.why), std::string::npos) << fake.toolkit.errors[0];
        }
        // A change the user makes now is saved, or, failing, told nothing more.
        app->RunMenuCommand(MenuCommand::ToggleChase);
        app->UserSaveTick();
        app->RunMenuCommand(MenuCommand::ToggleChase);
        EXPECT_EQ(fake.toolkit.errors.size(), c.warned ? 1u : 0u);
        const Settings live = s;
        app->End();
        app.reset();

        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0) << "something still stands at the path";
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "the same kind of thing";
        switch (c.after) {
            case After::Unchanged:
                EXPECT_TRUE(Slurp(path) == bytesBefore) << "the file is as it was";
                EXPECT_EQ(after.st_mode, before.st_mode) << "with its permissions";
                EXPECT_TRUE(fake.toolkit.exitReports.empty()) << "told at start-up, not again at exit";
                break;
            case After::Untouched:
                if (S_ISLNK(before.st_mode)) {
                    char target[64] = {};
                    EXPECT_GT(::readlink(path.c_str(), target, sizeof target - 1), 0);
                    EXPECT_STREQ(target, "/proc/self/mem");
                }
                EXPECT_TRUE(fake.toolkit.exitReports.empty());
                break;
            case After::Saved: {
                EXPECT_TRUE(fake.toolkit.exitReports.empty());
                const std::string text = Slurp(path);
                const IniDecoded decoded = DecodeIni(text);
                EXPECT_EQ(decoded.encoding, DecodeIni(bytesBefore).encoding) << "the file keeps its encoding";
                EXPECT_NE(decoded.text.find("mem= 65535"), std::string::npos) << "the full key set stands";
                for (const std::string& kept : c.keeps)
                    EXPECT_NE(decoded.text.find(kept), std::string::npos) << "the user's other lines stand";
                // New lines take the file's own line ends.
                if (bytesBefore.find('\n') == std::string::npos && !bytesBefore.empty()) {
                    EXPECT_EQ(decoded.text.find('\n'), std::string::npos) << "no line feed in a file of CRs";
                }
                // And the next start reads back what this one had.
                fake::FakePlatform again;
                again.interfaces.rows = fake.interfaces.rows;
                posix::PosixFiles files2;
                Application next({again.toolkit, again.shell, files2, again.process, again.readings, again.cpu,
                                  again.interfaces, again.desktop, again.dialogs, again.autostart});
                ASSERT_TRUE(next.Start());
                EXPECT_EQ(next.CurrentSettings().options, live.options);
                EXPECT_EQ(next.CurrentSettings().chase, live.chase);
                next.End();
                break;
            }
        }
        if (S_ISLNK(before.st_mode) && c.after == After::Saved) {
            EXPECT_TRUE(S_ISLNK(after.st_mode)) << "the link stays a link";
        }
    }
}

}  // namespace
}  // namespace hemu
#endif
