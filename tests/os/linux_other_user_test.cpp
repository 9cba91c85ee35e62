#ifndef _WIN32
// What another local user can do to the settings and the single-instance
// files. Two throwaway users are made for the run: the intruder prepares
// folders, links and sockets, and the user whose program it is then runs the
// real code. Needs root for useradd; skipped otherwise.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "platform/linux/posix_files.h"
#include "platform/linux/posix_process.h"
#include "platform/linux/unique_fd.h"

namespace {

using hemu::posix::PosixFiles;
using hemu::posix::PosixProcess;
using hemu::posix::UniqueFd;

struct LocalUser {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
};

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Runs `work` in a child process as `user`; what it returns comes back as
// text ("!" when the child could not become that user or died).
std::string AsUser(const LocalUser& user, const std::function<std::string()>& work) {
    int out[2];
    if (::pipe(out) != 0) return "!";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
            ::setresuid(user.uid, user.uid, user.uid) != 0)
            ::_exit(3);
        const std::string said = work();
        if (::write(out[1], said.data(), said.size()) < 0) ::_exit(4);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "!";
}

class OtherUserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (::geteuid() != 0) return;
        const std::string tag = std::to_string(::getpid());
        for (LocalUser* u : {&owner_, &intruder_}) {
            u->name = (u == &owner_ ? "hemu-owner-" : "hemu-intruder-") + tag;
            if (!Shell("useradd --system --no-create-home --user-group --shell /usr/sbin/nologin " + u->name)) continue;
            if (const passwd* pw = ::getpwnam(u->name.c_str())) {
                u->uid = pw->pw_uid;
                u->gid = pw->pw_gid;
            }
        }
    }
    static void TearDownTestSuite() {
        for (LocalUser* u : {&owner_, &intruder_}) {
            if (u->uid == 0) continue;
            Shell("rm -rf /tmp/hemu-" + std::to_string(u->uid));
            Shell("userdel " + u->name);
            u->uid = 0;
        }
    }
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to make the second local user (useradd)";
        if (owner_.uid == 0 || intruder_.uid == 0) GTEST_SKIP() << "useradd did not make the test users";
        char tmpl[] = "/tmp/hemu-other-user.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        // Both users make their folders here, as in /tmp.
        ASSERT_EQ(::chmod(base_.c_str(), 01777), 0);
        // The owner's home, with the file an intruder would like written.
        home_ = base_ + "/home";
        ASSERT_EQ(::mkdir(home_.c_str(), 0700), 0);
        std::ofstream(home_ + "/.bashrc") << "# the owner's\n";
        ASSERT_TRUE(Shell("chown -R " + owner_.name + ": " + home_));
        Shell("rm -rf /tmp/hemu-" + std::to_string(owner_.uid));
    }
    void TearDown() override {
        if (!base_.empty()) Shell("rm -rf " + base_);
        if (owner_.uid != 0) Shell("rm -rf /tmp/hemu-" + std::to_string(owner_.uid));
    }

    // A folder that `user` makes with `mode`.
    std::string FolderOf(const LocalUser& user, const std::string& name, mode_t mode) {
        const std::string path = base_ + "/" + name;
        EXPECT_EQ(AsUser(user,
                         [&] {
                             if (::mkdir(path.c_str(), 0700) != 0) return std::string("mkdir");
                             return std::string(::chmod(path.c_str(), mode) == 0 ? "" : "chmod");
                         }),
                  "")
            << path;
        return path;
    }

    static LocalUser owner_;
    static LocalUser intruder_;
    std::string base_;
    std::string home_;
};

LocalUser OtherUserTest::owner_;
LocalUser OtherUserTest::intruder_;

// Where the single-instance files go, and whether a start gets through, for
// runtime folders that the owner or someone else made.
TEST_F(OtherUserTest, LockAndSocketGoOnlyWhereNoOtherUserCanReach) {
    enum class Made { ByOwner, ByIntruder };
    struct Case {
        const char* what;
        Made by;
        mode_t mode;
        bool planted;  // the intruder holds a lock file of hers there
        bool used;     // the lock is taken in that folder itself
    };
    const Case cases[] = {
        {"the owner's private folder", Made::ByOwner, 0700, false, true},
        {"the owner's folder others may enter", Made::ByOwner, 0755, false, false},
        {"a shared temporary folder", Made::ByIntruder, 01777, true, false},
        {"a folder the intruder made first", Made::ByIntruder, 0755, true, false},
        {"the intruder's private folder", Made::ByIntruder, 0700, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder =
            FolderOf(c.by == Made::ByOwner ? owner_ : intruder_, "run" + std::to_string(n++), c.mode);
        UniqueFd held;
        if (c.planted) {
            // Taken there, it would stop every start of the owner's.
            ASSERT_EQ(AsUser(intruder_,
                             [&] {
                                 UniqueFd lock(::open((folder + "/hemu.lock").c_str(), O_RDWR | O_CREAT, 0666));
                                 return std::string(lock ? "" : "lock");
                             }),
                      "");
            held = UniqueFd(::open((folder + "/hemu.lock").c_str(), O_RDWR));
            ASSERT_TRUE(held);
            ASSERT_EQ(::flock(held.Get(), LOCK_EX | LOCK_NB), 0);
        }
        const std::string said = AsUser(owner_, [&] {
            ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
            PosixFiles files(home_ + "/config");
            PosixProcess process(files);
            if (!process.AcquireSingleInstance()) return std::string("stopped");
            return std::string(process.ShowRequestFd() >= 0 ? "listening" : "unguarded");
        });
        EXPECT_EQ(said, "listening") << "a start gets through and can be asked later";
        const std::string fallback = "/tmp/hemu-" + std::to_string(owner_.uid);
        struct stat st {};
        const std::string lockFolder = c.used ? folder : fallback;
        ASSERT_EQ(::lstat((lockFolder + "/hemu.lock").c_str(), &st), 0) << lockFolder;
        EXPECT_EQ(st.st_uid, owner_.uid);
        if (!c.used) {
            ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            EXPECT_EQ(st.st_uid, owner_.uid);
        }
        Shell("rm -rf " + fallback);
    }
}

// The intruder's lock link, in a folder she shares with the owner: nothing
// is created at its target, and the start still goes through.
TEST_F(OtherUserTest, ALockLinkInASharedFolderCreatesNothing) {
    const std::string shared = FolderOf(intruder_, "shared", 01777);
    const std::string target = home_ + "/planted";
    ASSERT_EQ(AsUser(intruder_, [&] {
                  return std::string(::symlink(target.c_str(), (shared + "/hemu.lock").c_str()) == 0 ? "" : "link");
              }),
              "");
    const std::string said = AsUser(owner_, [&] {
        ::setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
        PosixFiles files(home_ + "/config");
        PosixProcess process(files);
        return std::string(process.AcquireSingleInstance() ? "started" : "stopped");
    });
    EXPECT_EQ(said, "started");
    EXPECT_FALSE(Exists(target));
}

// Settings beside a portable copy, and links at the settings path: used and
// followed when only the owner could have put them there.
TEST_F(OtherUserTest, SettingsAreKeptOnlyWhereNoOtherUserCanSteerThem) {
    enum class Link { None, OwnersLink, IntrudersLink };
    struct Case {
        const char* what;
        bool ownersFolder;
        mode_t mode;
        Link link;
        bool trusted;
        bool intrudersGroup = false;  // the folder's group is hers
    };
    const Case cases[] = {
        {"the owner's own folder", true, 0755, Link::None, true},
        {"the owner's own link in her own folder", true, 0700, Link::OwnersLink, true},
        {"the owner's folder others may write to", true, 0777, Link::None, false},
        {"the owner's folder her own group may write to", true, 0775, Link::None, true},
        {"the owner's folder another group may write to", true, 0775, Link::None, false, true},
        {"a world-writable sticky folder", false, 01777, Link::None, false},
        {"the owner's link in a sticky shared folder", false, 01777, Link::OwnersLink, false},
        {"the intruder's link in a shared folder", false, 0777, Link::IntrudersLink, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = FolderOf(c.ownersFolder ? owner_ : intruder_, "app" + std::to_string(n++), c.mode);
        const std::string ini = folder + "/Hemu.ini";
        if (c.intrudersGroup) {
            ASSERT_EQ(::chown(folder.c_str(), owner_.uid, intruder_.gid), 0);
            ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        }
        const std::string bashrc = home_ + "/.bashrc";
        if (c.link == Link::IntrudersLink) {
            ASSERT_EQ(AsUser(intruder_,
                             [&] { return std::string(::symlink(bashrc.c_str(), ini.c_str()) == 0 ? "" : "link"); }),
                      "");
        }
        const std::string said = AsUser(owner_, [&] {
            if (c.link == Link::OwnersLink && ::symlink(bashrc.c_str(), ini.c_str()) != 0) return std::string("link");
            if (c.link == Link::None) std::ofstream(ini) << "[Check]\n";
            PosixFiles files(folder);
            const bool trusted = hemu::posix::UntrustedPortableReason(folder, ini).empty();
            const auto read = files.ReadFile(ini, 1000);
            const bool readable = read.outcome != hemu::platform::ReadOutcome::Unreadable;
            const bool saved = static_cast<bool>(files.ReplaceFile(ini, "[Check]\nxx=1\n"));
            // Each judged on its own, and all three must agree.
            return std::string(trusted ? "T" : "-") + (readable ? "R" : "-") + (saved ? "W" : "-");
        });
        EXPECT_EQ(said, c.trusted ? "TRW" : (c.link == Link::None ? "-RW" : "---"));
        if (c.link != Link::None) {
            EXPECT_EQ(Slurp(bashrc) == "[Check]\nxx=1\n", c.trusted);
        }
        // Put the owner's file back for the next case.
        std::ofstream(bashrc) << "# the owner's\n";
    }
}

}  // namespace
#endif
