#ifndef _WIN32
// The Linux files and single-instance services against the real file system.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/linux/posix_files.h"
#include "platform/linux/posix_process.h"
#include "platform/linux/unique_fd.h"
#include "history/calendar.h"
#include "history/totals_file.h"
#include "settings/ini.h"

namespace {

using hemu::posix::PosixFiles;
using hemu::posix::PosixProcess;
using hemu::posix::UniqueFd;

// Sets an environment variable for the life of the object, then puts back
// what was there (or its absence).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RemoveTree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        for (const auto& n : Entries(path)) RemoveTree(path + "/" + n);
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

// A private temporary folder that XDG_CONFIG_HOME points at.
class PosixFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/hemu-os-test.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        config_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", root_.c_str());
    }
    void TearDown() override {
        config_.reset();
        RemoveTree(root_);
    }

    std::string root_;
    std::unique_ptr<ScopedEnv> config_;
    PosixFiles files_;
};

TEST_F(PosixFilesTest, ReplaceCreatesMissingFoldersPrivately) {
    const std::string folder = root_ + "/hemu/deeper";
    const std::string path = folder + "/Hemu.ini";
    ASSERT_TRUE(files_.ReplaceFile(path, "[Check]\r\nInterFace= 0\r\n"));
    EXPECT_EQ(Slurp(path), "[Check]\r\nInterFace= 0\r\n");
    for (const auto& f : {root_ + "/hemu", folder}) {
        struct stat st {};
        ASSERT_EQ(::stat(f.c_str(), &st), 0) << f;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << f;
    }
    EXPECT_TRUE(files_.FileExists(path));
    EXPECT_FALSE(files_.FileExists(folder)) << "a folder is not a file";
}

TEST_F(PosixFilesTest, ReplaceSwapsContentExactlyAndLeavesNoTemporary) {
    const std::string path = root_ + "/Hemu.ini";
    // Shorter after longer catches a write into the old file without truncation;
    // the NUL and the empty content check that the length is kept exactly.
    const std::string contents[] = {std::string(5000, 'x'), "short", std::string("a\0b", 3), ""};
    for (const auto& c : contents) {
        ASSERT_TRUE(files_.ReplaceFile(path, c));
        EXPECT_EQ(Slurp(path), c);
        EXPECT_EQ(Entries(root_), std::vector<std::string>{"Hemu.ini"});
    }
}

TEST_F(PosixFilesTest, ReplaceKeepsTheModeOfTheFileItReplaces) {
    const std::string path = root_ + "/Hemu.ini";
    ASSERT_TRUE(files_.ReplaceFile(path, "old"));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(files_.ReplaceFile(path, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The seventeen keys of the shutdown save.
constexpr const char* kSavedKeys[] = {"TaskDisp", "SoeAve", "bps",     "cd-x",    "cd-y", "xx",   "yy",   "Time1", "Time2",
                                      "sendVol",  "receVol", "base",   "send",    "rece", "cpu",  "text", "mem"};

// Runs `saveForEver` in a child, kills it with SIGKILL after `delayUs` and
// reaps it.
void KillSavingChildAfter(long delayUs, const std::function<void(hemu::Ini&)>& saveForEver) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PosixFiles files;
        hemu::Ini writer(files);
        saveForEver(writer);
        ::_exit(0);
    }
    const timespec pause{0, delayUs * 1000};
    ::nanosleep(&pause, nullptr);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// A save killed at any moment leaves a file in which every key reads back
// whole, either as it was or as the save meant it to be.
TEST_F(PosixFilesTest, SaveKilledAnywhereLeavesEveryKeyOldOrNew) {
    hemu::Ini ini(files_);
    for (const char* key : kSavedKeys) ASSERT_NE(ini.WriteSetting("Check", key, " 1111111111"), 0);
    // Reads give the value without its leading blank.
    for (long delayUs = 100; delayUs <= 12800; delayUs *= 2) {
        // Two generations in turn, so a kill can land in either.
        KillSavingChildAfter(delayUs, [](hemu::Ini& writer) {
            for (int generation = 0;; generation ^= 1)
                for (const char* key : kSavedKeys)
                    writer.WriteSetting("Check", key, generation ? " 1111111111" : " 2222222222");
        });
        for (const char* key : kSavedKeys) {
            const std::string value = ini.ReadSetting("Check", key);
            EXPECT_TRUE(value == "1111111111" || value == "2222222222")
                << key << " = '" << value << "' after a kill at " << delayUs << " us";
        }
    }
}

// What the program's saves do: all seventeen keys in one save. Killed at
// random moments, many times over, a save leaves every key of one generation,
// never some of each.
TEST_F(PosixFilesTest, SaveOfEveryKeyKilledAtRandomLeavesNoTornKeySet) {
    auto generation = [](int g) {
        std::vector<hemu::IniEntry> entries;
        std::string value(11, g ? '1' : '2');
        value[0] = ' ';
        for (const char* key : kSavedKeys) entries.push_back({"Check", key, value});
        return entries;
    };
    hemu::Ini ini(files_);
    ASSERT_TRUE(ini.WriteSettings(generation(1)));
    std::mt19937 random(20270102);
    std::uniform_int_distribution<long> delayUs(50, 20000);
    constexpr int kKills = 64;
    for (int kill = 0; kill < kKills; ++kill) {
        const long delay = delayUs(random);
        KillSavingChildAfter(delay, [&](hemu::Ini& writer) {
            for (int g = 0;; g ^= 1) writer.WriteSettings(generation(g));
        });
        const std::string first = ini.ReadSetting("Check", kSavedKeys[0]);
        ASSERT_TRUE(first == "1111111111" || first == "2222222222") << "after a kill at " << delay << " us";
        for (const char* key : kSavedKeys)
            EXPECT_EQ(ini.ReadSetting("Check", key), first) << key << " torn by a kill at " << delay << " us";
    }
}

// The traffic totals go through the same replacement: a kill at any moment
// of a save leaves the totals of one save or the other, whole, and the next
// start's clean-up takes what the killed save left beside them.
TEST_F(PosixFilesTest, TotalsReplaceKilledAtRandomLeavesOldOrNewTotals) {
    auto generation = [](int g) {
        hemu::TrafficLedger ledger;
        const std::int32_t today = hemu::DayNumber({2027, 1, 2});
        for (std::int32_t day = today - 399; day <= today; ++day)
            for (const char* name : {"eth0", "lo", "wlan0"})
                ledger.Set(name, day, {static_cast<std::uint64_t>(g + 1) * 111'111'111, static_cast<std::uint64_t>(day)});
        return ledger;
    };
    const hemu::TrafficLedger generations[] = {generation(0), generation(1)};
    const std::string texts[] = {hemu::FormatTotalsFile(generations[0]), hemu::FormatTotalsFile(generations[1])};
    const std::string path = root_ + "/hemu/" + std::string(hemu::kTotalsFileName);
    ASSERT_TRUE(files_.ReplaceFile(path, texts[1]));
    std::mt19937 random(20270103);
    std::uniform_int_distribution<long> delayUs(50, 20000);
    for (int kill = 0; kill < 32; ++kill) {
        const long delay = delayUs(random);
        KillSavingChildAfter(delay, [&](hemu::Ini&) {
            PosixFiles writer;
            for (int g = 0;; g ^= 1) writer.ReplaceFile(path, texts[g]);
        });
        const hemu::TotalsFileParse parse = hemu::ParseTotalsFile(Slurp(path));
        ASSERT_EQ(parse.problem, "") << "after a kill at " << delay << " us";
        ASSERT_TRUE(parse.ledger == generations[0] || parse.ledger == generations[1]) << "after a kill at " << delay << " us";
    }
    // The next start, a process younger than what the kills left (and more
    // than a tick of the coarse clock the files' times come from).
    const timespec pause{0, 50'000'000};
    ::nanosleep(&pause, nullptr);
    PosixFiles nextStart;
    nextStart.RemoveStaleTemporaries(path);
    EXPECT_EQ(Entries(root_ + "/hemu"), std::vector<std::string>{std::string(hemu::kTotalsFileName)});
}

TEST_F(PosixFilesTest, FailedReplaceLeavesNothingAndTheOldFileAlone) {
    const std::string plain = root_ + "/plain";
    ASSERT_TRUE(files_.ReplaceFile(plain, "keep me"));
    // A folder cannot be made below a regular file, nor a file replace a folder.
    const std::string impossible[] = {plain + "/Hemu.ini", plain + "/sub/Hemu.ini", root_};
    for (const auto& path : impossible) {
        EXPECT_FALSE(files_.ReplaceFile(path, "new")) << path;
    }
    EXPECT_EQ(Slurp(plain), "keep me");
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"plain"});
}

TEST_F(PosixFilesTest, ReadIsBoundedAndTellsWhenTheFileIsLarger) {
    const std::string path = root_ + "/f";
    struct Case {
        std::string content;
        std::size_t max;
        std::string expect;
        bool tooLarge;
    };
    const std::string big(20000, 'b');  // spans several read chunks
    const Case cases[] = {
        {"abc", 3, "abc", false}, {"abcd", 3, "abc", true}, {"", 10, "", false},
        {"abc", 0, "", true},     {big, 20000, big, false}, {big, 9000, big.substr(0, 9000), true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(files_.ReplaceFile(path, c.content));
        const auto got = files_.ReadFile(path, c.max);
        ASSERT_NE(got.outcome, hemu::platform::ReadOutcome::Missing);
        EXPECT_EQ(got.bytes, c.expect) << c.content.size() << " bytes, max " << c.max;
        EXPECT_EQ(got.outcome == hemu::platform::ReadOutcome::TooLarge, c.tooLarge)
            << c.content.size() << " bytes, max " << c.max;
    }
    EXPECT_EQ(files_.ReadFile(root_ + "/missing", 10).outcome, hemu::platform::ReadOutcome::Missing);
}

TEST_F(PosixFilesTest, SettingsFolderFollowsTheEnvironment) {
    // The test binary's own folder holds no Hemu.ini, so the environment decides.
    EXPECT_EQ(files_.SettingsFolder(), root_ + "/hemu");
    {
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/path");
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(files_.SettingsFolder(), "/home/someone/.config/hemu");
    }
    ScopedEnv unset("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", "/home/other");
    EXPECT_EQ(files_.SettingsFolder(), "/home/other/.config/hemu");
}

TEST_F(PosixFilesTest, SettingsFolderIsTheProgramsOwnWithAPortableIni) {
    const std::string exe = hemu::posix::ExecutableFolder();
    ASSERT_FALSE(exe.empty());
    const std::string ini = exe + "/Hemu.ini";
    if (access(exe.c_str(), W_OK) != 0 || files_.FileExists(ini)) GTEST_SKIP() << "cannot place " << ini;
    ASSERT_TRUE(files_.ReplaceFile(ini, ""));
    const std::string folder = files_.SettingsFolder();
    const std::string notice = files_.SettingsFolderNotice();
    ::unlink(ini.c_str());
    EXPECT_EQ(folder, exe);
    EXPECT_EQ(notice, "");

    // The same place taken by a link another user made: passed over, and
    // the program can say why.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand a link to another user";
    ASSERT_TRUE(files_.ReplaceFile(root_ + "/elsewhere", ""));
    ASSERT_EQ(::symlink((root_ + "/elsewhere").c_str(), ini.c_str()), 0);
    const bool handed = ::lchown(ini.c_str(), 54321, 54321) == 0;
    const std::string fallback = files_.SettingsFolder();
    const std::string why = files_.SettingsFolderNotice();
    ::unlink(ini.c_str());
    ASSERT_TRUE(handed);
    EXPECT_EQ(fallback, root_ + "/hemu");
    EXPECT_NE(why.find("belongs to another user"), std::string::npos) << why;
}

class PosixProcessTest : public PosixFilesTest {
protected:
    void SetUp() override {
        PosixFilesTest::SetUp();
        runtime_ = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", (root_ + "/run").c_str());
        ASSERT_EQ(::mkdir((root_ + "/run").c_str(), 0700), 0);
    }
    void TearDown() override {
        runtime_.reset();
        PosixFilesTest::TearDown();
    }
    std::unique_ptr<ScopedEnv> runtime_;
};

TEST_F(PosixProcessTest, SecondLockFailsWhileTheFirstIsHeld) {
    // flock locks belong to the open file, so two objects in one process
    // contend exactly as two processes do.
    auto first = std::make_unique<PosixProcess>(files_);
    ASSERT_TRUE(first->AcquireSingleInstance());
    EXPECT_TRUE(first->AcquireSingleInstance()) << "the holder asking again";
    EXPECT_TRUE(files_.FileExists(root_ + "/run/hemu.lock"));
    {
        PosixProcess second(files_);
        EXPECT_FALSE(second.AcquireSingleInstance());
        EXPECT_FALSE(second.AcquireSingleInstance());
    }
    first.reset();
    PosixProcess third(files_);
    EXPECT_TRUE(third.AcquireSingleInstance());
}

TEST_F(PosixProcessTest, WithoutARuntimeFolderTheLockLivesInTheSettingsFolder) {
    ScopedEnv unset("XDG_RUNTIME_DIR", nullptr);
    PosixProcess first(files_);
    ASSERT_TRUE(first.AcquireSingleInstance());
    EXPECT_TRUE(files_.FileExists(root_ + "/hemu/hemu.lock"));
    PosixProcess second(files_);
    EXPECT_FALSE(second.AcquireSingleInstance());
}

TEST_F(PosixProcessTest, LockIsNotInheritedByChildProcesses) {
    PosixProcess first(files_);
    ASSERT_TRUE(first.AcquireSingleInstance());
    // A program started from this one after exec must not hold the lock on
    // our behalf; every descriptor of ours carries close-on-exec.
    EXPECT_EQ(std::system("! ls -l /proc/self/fd 2>/dev/null | grep -q hemu.lock"), 0);
}

TEST_F(PosixProcessTest, ALaterCopyAsksTheHolderOverTheSocketBesideTheLock) {
    // A socket file a crashed copy left behind.
    ASSERT_TRUE(files_.ReplaceFile(root_ + "/run/hemu.sock", "stale"));
    PosixProcess first(files_);
    int asked = 0;
    first.SetShowRequestHandler([&] { ++asked; });
    ASSERT_TRUE(first.AcquireSingleInstance());
    ASSERT_GE(first.ShowRequestFd(), 0) << "the stale file is replaced by the holder's socket";

    first.TakeShowRequests();
    EXPECT_EQ(asked, 0) << "no request yet";
    {
        PosixProcess second(files_);
        ASSERT_FALSE(second.AcquireSingleInstance());
        EXPECT_EQ(second.ShowRequestFd(), -1) << "only the holder listens";
        second.AskRunningCopyToShow();
    }
    first.TakeShowRequests();
    EXPECT_EQ(asked, 1);
    // Two copies started close together: one look shows the strip once.
    PosixProcess third(files_), fourth(files_);
    third.AskRunningCopyToShow();
    fourth.AskRunningCopyToShow();
    first.TakeShowRequests();
    EXPECT_EQ(asked, 2);
}

TEST_F(PosixProcessTest, AskingWithNoCopyRunningDoesNothing) {
    PosixProcess lone(files_);
    lone.AskRunningCopyToShow();
    EXPECT_FALSE(std::filesystem::exists(root_ + "/run/hemu.sock"));
}

TEST_F(PosixProcessTest, TheHolderRemovesItsSocketWhenItEnds) {
    {
        PosixProcess first(files_);
        ASSERT_TRUE(first.AcquireSingleInstance());
        EXPECT_TRUE(std::filesystem::exists(root_ + "/run/hemu.sock"));
    }
    EXPECT_FALSE(std::filesystem::exists(root_ + "/run/hemu.sock"));
}

// A first copy that holds the lock but no longer takes requests: its
// backlog fills, and a later copy still ends within its wait.
TEST_F(PosixProcessTest, ALaterCopyGivesUpOnAHungFirstCopy) {
    PosixProcess first(files_);
    ASSERT_TRUE(first.AcquireSingleInstance());
    ASSERT_GE(first.ShowRequestFd(), 0);
    // Fill the backlog as a crowd of earlier starts would.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = root_ + "/run/hemu.sock";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    std::vector<UniqueFd> crowd;
    for (int i = 0; i < 64; ++i) {
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) break;
        crowd.push_back(std::move(fd));
    }
    ASSERT_LT(crowd.size(), 64u) << "the backlog never filled";
    PosixProcess later(files_);
    ASSERT_FALSE(later.AcquireSingleInstance());
    later.SetAnswerTimeoutMs(300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(later.AskRunningCopyToShow()) << "a hung copy is told apart from one that answers";
    // Bounded by the wait, with room for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Once it takes its requests again, a later copy reaches it.
    first.TakeShowRequests();
    crowd.clear();
    EXPECT_TRUE(later.AskRunningCopyToShow());
}

}  // namespace
#endif
