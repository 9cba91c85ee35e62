/*
 * Sets up awkward things at or around a settings path in a fresh folder, then calls the file
 * service to read, replace or tidy up there. Afterwards the folder is inspected directly with
 * lstat, file contents and a listing, so a test sees what was left on disk as well as the reported
 * outcome. A refusal has to leave the old object in place and no temporary beside it. Several
 * tests compare the reason word for word, which ties them to the C library's English error texts.
 */
#ifndef _WIN32
// What stands at the settings path need not be a plain file: the Linux files
// service against FIFOs, links, folders and what killed saves left behind.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/linux/posix_files.h"
#include "settings/ini.h"

namespace {

using hemu::platform::ReadOutcome;
using hemu::posix::PosixFiles;

// Gives an empty string for a file that can't be opened, just as for an empty one, so it proves
// something only when compared with non-empty content.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream is destroyed at the end of the statement, so the content is flushed and the
// file closed before the caller goes on.
void Put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A set, because readdir promises no order. Hidden names are kept, since the service's temporaries
// begin with a dot. A folder that can't be opened gives an empty set.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            // Copied at once: the next readdir may overwrite the entry that e points to.
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        ::closedir(d);
    }
    return names;
}

class OddFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be a writable array, because mkdtemp replaces the six X characters in place with
        // the name it made.
        char tmpl[] = "/tmp/hemu-odd-files.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
    }
    // rm removes links themselves rather than what they point to, so the link loop and the links
    // between folders in these tests don't lead it astray.
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + root_ + "'").c_str()), 0); }

    std::string root_;
    PosixFiles files_;
};

TEST_F(OddFilesTest, AFifoIsUnreadableAtOnceAndNeverWrittenOver) {
    const std::string path = root_ + "/Hemu.ini";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const auto started = std::chrono::steady_clock::now();
    const auto read = files_.ReadFile(path, 1000);
    // No process ever opens the other end, so a blocking open for reading would wait without end.
    // The service has to notice the FIFO without waiting for a writer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "the open did not wait";
    EXPECT_EQ(read.outcome, ReadOutcome::Unreadable);
    EXPECT_FALSE(read.reason.empty());
    // A rename onto this path would succeed and silently destroy the FIFO, so the replacement has
    // to check the kind of file first. The lstat and the listing below confirm that the FIFO
    // remains and that no temporary was left.
    EXPECT_FALSE(files_.ReplaceFile(path, "[Check]\r\nbps= 1\r\n"));
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Names(root_), std::set<std::string>{"Hemu.ini"});
}

TEST_F(OddFilesTest, AFolderIsUnreadableAndTheReplacementSaysWhy) {
    const std::string path = root_ + "/Hemu.ini";
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    const auto read = files_.ReadFile(path, 1000);
    EXPECT_EQ(read.outcome, ReadOutcome::Unreadable);
    EXPECT_EQ(read.reason, "Is a directory");
    const auto written = files_.ReplaceFile(path, "x");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason, "Is a directory");
}

// The cases build on one another: the third link points to the link made in the first round, so
// their order matters. The relative link is resolved from its own folder, config, and not from the
// current directory.
TEST_F(OddFilesTest, ASymbolicLinkIsFollowedAndStays) {
    ASSERT_EQ(::mkdir((root_ + "/dotfiles").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((root_ + "/config").c_str(), 0700), 0);
    const std::string target = root_ + "/dotfiles/Hemu.ini";
    Put(target, "[Check]\r\nbps= 1\r\n");
    struct Case {
        const char* what;
        std::string link;
        std::string pointsTo;
    };
    const Case cases[] = {
        {"absolute link", root_ + "/config/absolute.ini", target},
        {"relative link", root_ + "/config/relative.ini", "../dotfiles/Hemu.ini"},
        {"link to a link", root_ + "/config/twice.ini", root_ + "/config/absolute.ini"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::symlink(c.pointsTo.c_str(), c.link.c_str()), 0);
        // The number grows with the round, so a later case can't pass on the content that the
        // round before it left in the shared target.
        const std::string value = " " + std::to_string(++round);
        ASSERT_TRUE(files_.ReplaceFile(c.link, "[Check]\r\nbps=" + value + "\r\n"));
        struct stat st {};
        ASSERT_EQ(::lstat(c.link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is still a link";
        EXPECT_EQ(Slurp(target), "[Check]\r\nbps=" + value + "\r\n") << "its target has the new content";
        EXPECT_EQ(Names(root_ + "/dotfiles"), std::set<std::string>{"Hemu.ini"}) << "no temporary left";
    }
}

// A link whose target doesn't exist counts as a missing file, not as an unreadable one. The save
// then goes through the link and creates real.ini in the link's folder, instead of putting a plain
// file in the link's place.
TEST_F(OddFilesTest, ADanglingLinkReadsAsMissingAndTheSaveCreatesItsTarget) {
    const std::string link = root_ + "/Hemu.ini";
    ASSERT_EQ(::symlink("real.ini", link.c_str()), 0);
    EXPECT_EQ(files_.ReadFile(link, 100).outcome, ReadOutcome::Missing);
    ASSERT_TRUE(files_.ReplaceFile(link, "x=1"));
    EXPECT_EQ(Slurp(root_ + "/real.ini"), "x=1");
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// The two links point at each other, so resolving either never reaches a file. Both reading and
// replacing must end with an error instead of following the circle.
TEST_F(OddFilesTest, ALinkLoopIsRefused) {
    const std::string a = root_ + "/a.ini", b = root_ + "/b.ini";
    ASSERT_EQ(::symlink(b.c_str(), a.c_str()), 0);
    ASSERT_EQ(::symlink(a.c_str(), b.c_str()), 0);
    EXPECT_EQ(files_.ReadFile(a, 100).outcome, ReadOutcome::Unreadable);
    const auto written = files_.ReplaceFile(a, "x");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason, "Too many levels of symbolic links");
}

// Chosen: refuse and say so. A write in place would keep the links but
// could leave a torn file; a rename would quietly split them.
TEST_F(OddFilesTest, AHardLinkedFileIsRefusedAndLeftWhole) {
    const std::string path = root_ + "/Hemu.ini", other = root_ + "/backup.ini";
    Put(path, "[Check]\r\nbps= 1\r\n");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    const auto written = files_.ReplaceFile(path, "new");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason, "it has 2 hard links, which replacing it would split");
    EXPECT_EQ(Slurp(path), "[Check]\r\nbps= 1\r\n");
    struct stat st {};
    // A rename would have given this name a new inode and dropped the old one's count to 1; a
    // count of 2 shows that both names still share one file.
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(Names(root_), (std::set<std::string>{"Hemu.ini", "backup.ini"}));
}

TEST_F(OddFilesTest, AnUnreadableFileSaysWhyWhenNotRoot) {
    const std::string path = root_ + "/Hemu.ini";
    Put(path, "x=1");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    // Mode 0 doesn't stop root, for whom the read would succeed, so the test is skipped when the
    // file turns out to be readable after all.
    if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "root reads any file";
    const auto read = files_.ReadFile(path, 100);
    EXPECT_EQ(read.outcome, ReadOutcome::Unreadable);
    EXPECT_EQ(read.reason, "Permission denied");
}

// A name is swept when it is a dot, the base name, another dot and six letters or digits, and the
// file is old enough. The foreign names break one part of that pattern apiece: eight characters,
// five characters, no leading dot, another base, and a hyphen among the six.
TEST_F(OddFilesTest, StaleTemporariesOfOurNamingGoAndNothingElse) {
    const std::string path = root_ + "/Hemu.ini";
    Put(path, "keep");
    const std::string stale[] = {".Hemu.ini.a1B2c3", ".Hemu.ini.ZZZZZZ"};
    const std::string foreign[] = {".Hemu.ini.toolong1", ".Hemu.ini.short", "Hemu.ini.abcdef", ".Other.ini.abcdef",
                                   ".Hemu.ini.ab-def"};
    // An hour old: left by an earlier run.
    const timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const auto& n : stale) {
        Put(root_ + "/" + n, "half a save");
        ASSERT_EQ(::utimes((root_ + "/" + n).c_str(), old), 0);
    }
    // These are aged like the stale ones, so it is their names alone that save them.
    for (const auto& n : foreign) {
        Put(root_ + "/" + n, "not ours");
        ASSERT_EQ(::utimes((root_ + "/" + n).c_str(), old), 0);
    }
    // Newer than this process: a save of a copy running now.
    Put(root_ + "/.Hemu.ini.n3wer1", "in flight");
    // The newest file fits the pattern exactly, so its age alone must keep it from being removed.
    files_.RemoveStaleTemporaries(path);
    std::set<std::string> expected{"Hemu.ini", ".Hemu.ini.n3wer1"};
    for (const auto& n : foreign) expected.insert(n);
    EXPECT_EQ(Names(root_), expected);
}

TEST_F(OddFilesTest, StaleTemporariesBesideALinksTargetGoToo) {
    ASSERT_EQ(::mkdir((root_ + "/real").c_str(), 0700), 0);
    Put(root_ + "/real/Hemu.ini", "keep");
    ASSERT_EQ(::symlink("real/Hemu.ini", (root_ + "/Hemu.ini").c_str()), 0);
    Put(root_ + "/real/.Hemu.ini.Abc123", "half");
    const timeval old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimes((root_ + "/real/.Hemu.ini.Abc123").c_str(), old), 0);
    // The path given is the link, but the leftover lies in the target's folder. The sweep has to
    // resolve the link first, or it would search the wrong folder and find nothing.
    files_.RemoveStaleTemporaries(root_ + "/Hemu.ini");
    EXPECT_EQ(Names(root_ + "/real"), std::set<std::string>{"Hemu.ini"});
}

// The refused names have five characters, seven characters, a base differing in case, and a dot
// among the six. The match is exact and case-sensitive, so another file's temporary isn't mistaken
// for ours.
TEST(TemporaryNames, AreExactlyMkstempsForTheBase) {
    EXPECT_TRUE(hemu::posix::IsTemporaryNameFor(".Hemu.ini.q9W2e7", "Hemu.ini"));
    EXPECT_FALSE(hemu::posix::IsTemporaryNameFor(".Hemu.ini.q9W2e", "Hemu.ini"));
    EXPECT_FALSE(hemu::posix::IsTemporaryNameFor(".Hemu.ini.q9W2e7x", "Hemu.ini"));
    EXPECT_FALSE(hemu::posix::IsTemporaryNameFor(".hemu.ini.q9W2e7", "Hemu.ini"));
    EXPECT_FALSE(hemu::posix::IsTemporaryNameFor(".Hemu.ini.q9W.e7", "Hemu.ini"));
}

}  // namespace
#endif
