// The Windows file and process services against the real OS (Wine in CI).
#ifdef _WIN32

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <vector>
#include <set>
#include <string>

#include "platform/win32/text.h"
#include "platform/win32/win32.h"
#include <iphlpapi.h>
#include "platform/win32/win32_cpu_source.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_if_source.h"
#include "platform/win32/win32_if_table.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_readings.h"
#include "sources/cpu_load.h"

namespace hemu::win32 {
namespace {

void RemoveTree(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return;
    if (a & FILE_ATTRIBUTE_DIRECTORY) {
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW((path + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = fd.cFileName;
                if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
            } while (::FindNextFileW(h, &fd));
            ::FindClose(h);
        }
        ::RemoveDirectoryW(path.c_str());
    } else {
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
    }
}

// A fresh folder under the temporary folder per test, removed afterwards.
class Win32FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t buf[MAX_PATH + 1];
        const DWORD n = ::GetTempPathW(MAX_PATH + 1, buf);
        ASSERT_GT(n, 0u);
        static int serial = 0;
        root_ = std::wstring(buf, n) + L"hemu-os-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++serial);
        RemoveTree(root_);
        ASSERT_TRUE(::CreateDirectoryW(root_.c_str(), nullptr));
    }
    void TearDown() override { RemoveTree(root_); }

    std::string Path(const std::wstring& rel) const { return Narrow(root_ + L"\\" + rel); }

    std::set<std::wstring> List(const std::wstring& rel = L"") const {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW fd;
        const std::wstring dir = rel.empty() ? root_ : root_ + L"\\" + rel;
        HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = fd.cFileName;
            if (name != L"." && name != L"..") names.insert(name);
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
        return names;
    }

    // Read back with the C runtime, independent of the code under test.
    std::string Contents(const std::wstring& rel) const {
        std::string out;
        FILE* f = _wfopen((root_ + L"\\" + rel).c_str(), L"rb");
        if (!f) return "<missing>";
        char buf[4096];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, got);
        std::fclose(f);
        return out;
    }

    void Put(const std::wstring& rel, const std::string& content) const {
        FILE* f = _wfopen((root_ + L"\\" + rel).c_str(), L"wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }

    std::wstring root_;
    Win32Files files_;
};

TEST_F(Win32FilesTest, ReplaceCreatesMissingFoldersAndWritesExactBytes) {
    // Line ends, NUL and ^Z must survive: no text-mode translation anywhere.
    const std::string content = std::string("[Check]\r\nInterFace= 0\n\rx\0y\x1a", 25) + std::string(70000, 'z');
    ASSERT_TRUE(files_.ReplaceFile(Path(L"a\\b\\c\\Hemu.ini"), content));
    EXPECT_EQ(Contents(L"a\\b\\c\\Hemu.ini"), content);
    EXPECT_EQ(List(L"a\\b\\c"), std::set<std::wstring>{L"Hemu.ini"});
}

TEST_F(Win32FilesTest, ReplaceSwapsContentAndLeavesNoTemporary) {
    Put(L"Hemu.ini", std::string(5000, 'o'));
    for (const std::string& next : {std::string("short"), std::string(), std::string("[Color]\r\nbase=65280\r\n")}) {
        ASSERT_TRUE(files_.ReplaceFile(Path(L"Hemu.ini"), next));
        EXPECT_EQ(Contents(L"Hemu.ini"), next);
        EXPECT_EQ(List(), std::set<std::wstring>{L"Hemu.ini"});
    }
}

TEST_F(Win32FilesTest, ReplaceTakesUtf8Paths) {
    // "Hémü設定" in UTF-8: the folder must exist under its wide name.
    const std::string folder = "H\xc3\xa9m\xc3\xbc\xe8\xa8\xad\xe5\xae\x9a";
    const std::string path = Narrow(root_) + "\\" + folder + "\\Hemu.ini";
    ASSERT_TRUE(files_.ReplaceFile(path, "x=1"));
    EXPECT_EQ(Contents(L"H\u00e9m\u00fc\u8a2d\u5b9a\\Hemu.ini"), "x=1");
    EXPECT_TRUE(files_.FileExists(path));
    const auto read = files_.ReadFile(path, 100);
    EXPECT_EQ(read.outcome, hemu::platform::ReadOutcome::Read);
    EXPECT_EQ(read.bytes, "x=1");
}

// A write that cannot happen reports false and changes nothing around it.
TEST_F(Win32FilesTest, FailedReplaceReportsFalseAndLeavesNoTrace) {
    Put(L"plain.txt", "keep");
    ASSERT_TRUE(::CreateDirectoryW((root_ + L"\\Hemu.ini").c_str(), nullptr));
    // A drive letter that is not mapped.
    std::string missingDrive;
    const DWORD drives = ::GetLogicalDrives();
    for (int d = 25; d >= 3; --d)
        if (!(drives & (1u << d))) {
            missingDrive = std::string(1, static_cast<char>('A' + d)) + ":\\Hemu\\Hemu.ini";
            break;
        }
    ASSERT_FALSE(missingDrive.empty());

    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"folder path runs through a file", Path(L"plain.txt\\sub\\Hemu.ini")},
        {"parent is a file", Path(L"plain.txt\\Hemu.ini")},
        {"target is a folder", Path(L"Hemu.ini")},
        {"drive does not exist", missingDrive},
    };
    const auto before = List();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(files_.ReplaceFile(c.path, "new"));
        EXPECT_EQ(List(), before);
        EXPECT_EQ(Contents(L"plain.txt"), "keep");
        EXPECT_TRUE(List(L"Hemu.ini").empty());
    }
}

// The old file stays whole when the rename over it is refused: it is held
// open without delete sharing, as an editor or a scanner might.
TEST_F(Win32FilesTest, RefusedRenameKeepsOldFile) {
    Put(L"Hemu.ini", "old");
    HANDLE h = ::CreateFileW((root_ + L"\\Hemu.ini").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const bool replaced = files_.ReplaceFile(Path(L"Hemu.ini"), "new").ok;
    ::CloseHandle(h);
    if (replaced) GTEST_SKIP() << "this system renames over a file that is open without delete sharing";
    EXPECT_EQ(Contents(L"Hemu.ini"), "old");
    EXPECT_EQ(List(), std::set<std::wstring>{L"Hemu.ini"});
}

TEST_F(Win32FilesTest, ReadIsBoundedAndSaysWhenCut) {
    struct Case {
        std::size_t size;
        std::size_t max;
        bool tooLarge;
    };
    const Case cases[] = {
        {0, 10, false}, {9, 10, false}, {10, 10, false}, {11, 10, true}, {200000, 10, true}, {200000, 70000, true},
        {0, 0, false},  {1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, limit " << c.max);
        std::string content;
        for (std::size_t i = 0; i < c.size; ++i) content.push_back(static_cast<char>('a' + i % 26));
        Put(L"f.ini", content);
        const auto got = files_.ReadFile(Path(L"f.ini"), c.max);
        ASSERT_NE(got.outcome, hemu::platform::ReadOutcome::Missing);
        EXPECT_EQ(got.outcome == hemu::platform::ReadOutcome::TooLarge, c.tooLarge);
        EXPECT_EQ(got.bytes, content.substr(0, c.max));
    }
}

TEST_F(Win32FilesTest, ReadAndExistsOnWhatIsNotAFile) {
    ASSERT_TRUE(::CreateDirectoryW((root_ + L"\\dir").c_str(), nullptr));
    for (const auto& rel : {L"missing.ini", L"dir", L"nofolder\\x.ini"}) {
        SCOPED_TRACE(Narrow(rel));
        const auto read = files_.ReadFile(Path(rel), 100);
        // A folder stands there and is no file to read or to write over.
        EXPECT_EQ(read.outcome, std::wstring_view(rel) == L"dir" ? hemu::platform::ReadOutcome::Unreadable
                                                                 : hemu::platform::ReadOutcome::Missing);
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_FALSE(files_.FileExists(Path(rel)));
    }
    Put(L"there.ini", "");
    EXPECT_TRUE(files_.FileExists(Path(L"there.ini")));
}

TEST_F(Win32FilesTest, FailuresSayWhyInTheSystemsWords) {
    ASSERT_TRUE(::CreateDirectoryW((root_ + L"\\Hemu.ini").c_str(), nullptr));
    const auto onFolder = files_.ReplaceFile(Path(L"Hemu.ini"), "x");
    EXPECT_FALSE(onFolder);
    EXPECT_EQ(onFolder.reason, "it is a folder");
    const std::string denied = hemu::win32::ErrorText(ERROR_ACCESS_DENIED);
    EXPECT_FALSE(denied.empty());
    EXPECT_NE(denied.back(), '.');
    EXPECT_NE(denied.back(), '\n');
}

TEST_F(Win32FilesTest, AHardLinkedFileIsRefusedAndLeftWhole) {
    Put(L"Hemu.ini", "old");
    if (!::CreateHardLinkW((root_ + L"\\other.ini").c_str(), (root_ + L"\\Hemu.ini").c_str(), nullptr))
        GTEST_SKIP() << "no hard links here";
    const auto written = files_.ReplaceFile(Path(L"Hemu.ini"), "new");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason, "it has 2 hard links, which replacing it would split");
    EXPECT_EQ(files_.CheckReplaceable(Path(L"Hemu.ini")).reason, written.reason) << "seen beforehand too";
    EXPECT_EQ(Contents(L"Hemu.ini"), "old");
    EXPECT_EQ(List(), (std::set<std::wstring>{L"Hemu.ini", L"other.ini"}));
}

// Under Wine as root the system's own rename would replace it: the refusal
// must be the program's.
TEST_F(Win32FilesTest, AReadOnlyFileIsSeenBeforehandRefusedAndKeptWithItsAttribute) {
    Put(L"Hemu.ini", "old");
    const std::wstring file = root_ + L"\\Hemu.ini";
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    const auto seen = files_.CheckReplaceable(Path(L"Hemu.ini"));
    EXPECT_FALSE(seen);
    EXPECT_EQ(seen.reason, "it is read-only");
    const auto written = files_.ReplaceFile(Path(L"Hemu.ini"), "new");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason, "it is read-only");
    EXPECT_EQ(Contents(L"Hemu.ini"), "old");
    EXPECT_NE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << "the attribute stays";
    EXPECT_EQ(List(), (std::set<std::wstring>{L"Hemu.ini"})) << "no temporary file left";
    // A writable file, and one still to be made, look replaceable.
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(files_.CheckReplaceable(Path(L"Hemu.ini")));
    EXPECT_TRUE(files_.CheckReplaceable(Path(L"new\\Hemu.ini")));
    EXPECT_EQ(List(), (std::set<std::wstring>{L"Hemu.ini"})) << "the check changes nothing";
}

TEST_F(Win32FilesTest, ASymbolicLinkIsFollowedAndStays) {
    ASSERT_TRUE(::CreateDirectoryW((root_ + L"\\dotfiles").c_str(), nullptr));
    Put(L"dotfiles\\Hemu.ini", "old");
    // Unprivileged links need developer mode on Windows 10 and later; Wine
    // reports success and makes nothing.
    const std::wstring link = root_ + L"\\Hemu.ini", target = root_ + L"\\dotfiles\\Hemu.ini";
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        ::CreateSymbolicLinkW(link.c_str(), target.c_str(), 0);
    const DWORD made = ::GetFileAttributesW(link.c_str());
    if (made == INVALID_FILE_ATTRIBUTES || (made & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        GTEST_SKIP() << "no symbolic links here";
    const auto read = files_.ReadFile(Path(L"Hemu.ini"), 100);
    EXPECT_EQ(read.outcome, hemu::platform::ReadOutcome::Read);
    EXPECT_EQ(read.bytes, "old");
    ASSERT_TRUE(files_.ReplaceFile(Path(L"Hemu.ini"), "new"));
    EXPECT_NE(::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u)
        << "the link is no link any more";
    EXPECT_EQ(Contents(L"dotfiles\\Hemu.ini"), "new");
    EXPECT_EQ(Contents(L"Hemu.ini"), "new");
    EXPECT_EQ(List(L"dotfiles"), (std::set<std::wstring>{L"Hemu.ini"})) << "no temporary file left";
}

TEST_F(Win32FilesTest, StaleTemporariesOfOurNamingGoAndNothingElse) {
    Put(L"Hemu.ini", "keep");
    for (const auto& name : {L"Hemu.ini.123.4.tmp", L"Hemu.ini.9.1.tmp"}) Put(name, "half a save");
    for (const auto& name : {L"Hemu.ini.x.1.tmp", L"Hemu.ini.12.tmp", L"Other.ini.1.1.tmp", L"Hemu.ini.1.1.txt"})
        Put(name, "not ours");
    // All older than this process? Files made now are newer: back-date them.
    FILETIME old{};
    SYSTEMTIME y2k{2000, 1, 6, 1, 0, 0, 0, 0};
    ASSERT_TRUE(::SystemTimeToFileTime(&y2k, &old));
    for (const auto& name : List()) {
        HANDLE h = ::CreateFileW((root_ + L"\\" + name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(::SetFileTime(h, nullptr, nullptr, &old));
        ::CloseHandle(h);
    }
    Put(L"Hemu.ini.777.2.tmp", "a save of a copy running now");
    files_.RemoveStaleTemporaries(Path(L"Hemu.ini"));
    EXPECT_EQ(List(), (std::set<std::wstring>{L"Hemu.ini", L"Hemu.ini.x.1.tmp", L"Hemu.ini.12.tmp",
                                              L"Other.ini.1.1.tmp", L"Hemu.ini.1.1.txt", L"Hemu.ini.777.2.tmp"}));
}

TEST_F(Win32FilesTest, AWritableFolderIsSeenAsSoAndLeftAsItWas) {
    EXPECT_TRUE(hemu::win32::FolderIsWritable(root_));
    EXPECT_TRUE(List().empty());
    EXPECT_FALSE(hemu::win32::FolderIsWritable(root_ + L"\\missing"));
}

TEST(Win32FilesFolder, SettingsFolderIsTheExecutablesFolder) {
    Win32Files files;
    const std::string folder = files.SettingsFolder();
    wchar_t exe[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    ASSERT_GT(n, 0u);
    const std::string exePath = Narrow(std::wstring_view(exe, n));
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    ASSERT_EQ(exePath.rfind(folder, 0), 0u) << exePath << " is not in " << folder;
    EXPECT_EQ(exePath.find('\\', folder.size()), std::string::npos);
    EXPECT_TRUE(files.FileExists(exePath));
    EXPECT_EQ(files.PathSeparator(), '\\');
}

// A named mutex created twice in one process also reports that it exists,
// so two objects stand in for two copies of the program.
TEST(Win32ProcessTest, SecondCopyIsRefusedUntilTheFirstEnds) {
    {
        Win32Process first;
        ASSERT_TRUE(first.AcquireSingleInstance()) << "is a Hemu already running in this Wine prefix?";
        EXPECT_TRUE(first.AcquireSingleInstance());  // asking again keeps the lock
        Win32Process second;
        EXPECT_FALSE(second.AcquireSingleInstance());
        EXPECT_FALSE(second.AcquireSingleInstance());
    }
    Win32Process later;
    EXPECT_TRUE(later.AcquireSingleInstance());
}

TEST(Win32TextTest, RoundTripsAndMendsBadInput) {
    const std::string utf8 = "Hemu \xc3\xa9\xe8\xa8\xad\xf0\x9f\x98\x80";
    EXPECT_EQ(Widen(utf8), L"Hemu \u00e9\u8a2d\U0001F600");
    EXPECT_EQ(Narrow(Widen(utf8)), utf8);
    EXPECT_EQ(Widen(""), L"");
    // A stray continuation byte becomes U+FFFD instead of losing the text.
    EXPECT_EQ(Widen("a\x80z"), L"a\uFFFDz");
}

TEST(Win32ReadingsTest, MemoryClockAndMarkAreSane) {
    Win32Readings r;
    const std::int32_t load = r.MemoryLoad();
    EXPECT_GT(load, 0);  // a running system uses some memory
    EXPECT_LE(load, 100);
    const std::int64_t t0 = r.MonotonicMicros();
    ::Sleep(50);
    const std::int64_t dt = r.MonotonicMicros() - t0;
    EXPECT_GE(dt, 40000);
    EXPECT_LT(dt, 5000000);
    const char mark = r.DecimalMark();
    EXPECT_TRUE(mark == '.' || mark == ',') << "mark " << static_cast<int>(mark);
}

// One idle time per processor of GetSystemInfo, on a clock that moves with
// the time that passes; the meter takes both.
TEST(Win32CpuSourceTest, IdleTimesOfEveryProcessorOnAMovingClock) {
    Win32CpuSource cpu;
    EXPECT_TRUE(cpu.Identify());
    EXPECT_EQ(cpu.Statistic(), nullptr);
    SYSTEM_INFO si{};
    ::GetSystemInfo(&si);
    EXPECT_EQ(cpu.ProcessorCount(), static_cast<std::int32_t>(si.dwNumberOfProcessors));

    platform::CpuTimes times;
    ASSERT_EQ(cpu.ReadTimes(times), std::nullopt);
    EXPECT_EQ(times.idle100ns.size(), static_cast<std::size_t>(cpu.ProcessorCount()));
    const platform::CpuTimes first = times;
    ::Sleep(200);
    ASSERT_EQ(cpu.ReadTimes(times), std::nullopt);
    const std::int64_t elapsed = times.stamp100ns - first.stamp100ns;
    EXPECT_GE(elapsed, 1'500'000) << "200 ms in 100-ns units";
    EXPECT_LT(elapsed, 50'000'000);
    for (std::size_t i = 0; i < times.idle100ns.size(); ++i) EXPECT_GE(times.idle100ns[i], first.idle100ns[i]) << i;

    CPULoad meter(cpu);
    EXPECT_NO_THROW(meter.CollectCPUData());
    ::Sleep(200);
    EXPECT_NO_THROW(meter.CollectCPUData());
    EXPECT_EQ(meter.GetCPUCount(), cpu.ProcessorCount());
    for (std::int32_t p = 1; p <= meter.GetCPUCount(); ++p) {
        const std::int32_t u = meter.GetCPUUsage(p);
        EXPECT_GE(u, 0);
        EXPECT_LE(u, 100);
    }
    const std::int32_t m = meter.GetMachineUsage();
    EXPECT_GE(m, 0);
    EXPECT_LE(m, 100);
}

TEST(Win32IfSourceTest, TheListHoldsTheMachinesInterfaces) {
    // The size query answers as the table's rules expect.
    ULONG size = 0;
    ASSERT_EQ(::GetIfTable(nullptr, &size, TRUE), kInsufficientBuffer);
    ASSERT_GE(size, IfTableSize(1));

    Win32IfSource src;
    const auto interfaces = src.Interfaces();
    ASSERT_TRUE(interfaces.has_value());
    ASSERT_FALSE(interfaces->empty());
    bool loopback = false;
    std::uint32_t lastIndex = 0;
    for (const platform::IfInfo& info : *interfaces) {
        EXPECT_GT(info.index, lastIndex) << "interfaces must come in ascending index";
        lastIndex = info.index;
        EXPECT_FALSE(info.name.empty());
        EXPECT_EQ(info.name.find('\0'), std::string::npos) << info.name;
        if (info.kind == platform::IfKind::Loopback) loopback = true;
    }
    EXPECT_TRUE(loopback);

    // Each one can be read by its index; one that does not exist cannot.
    for (const platform::IfInfo& info : *interfaces) EXPECT_TRUE(src.Counters(info.index).has_value()) << info.index;
    EXPECT_EQ(src.Counters(lastIndex + 1000), std::nullopt);
}

TEST(Win32IfSourceTest, WideCountersStateAndTheDefaultRoute) {
    Win32IfSource src;
    const auto interfaces = src.Interfaces();
    ASSERT_TRUE(interfaces.has_value());
    ASSERT_TRUE(src.HasWideCounters()) << "GetIfEntry2 is there on every system since Vista";
    const platform::IfInfo* loopback = nullptr;
    for (const platform::IfInfo& info : *interfaces)
        if (info.kind == platform::IfKind::Loopback) loopback = &info;
    ASSERT_NE(loopback, nullptr);
    EXPECT_TRUE(loopback->up);
    const auto first = src.Counters(loopback->index);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->wrapsAt32Bits);
    const auto second = src.Counters(loopback->index);
    ASSERT_TRUE(second.has_value());
    EXPECT_GE(second->inOctets, first->inOctets);

    // Where there is a default route, it goes through a listed interface.
    if (const auto index = src.DefaultRouteIndex()) {
        EXPECT_TRUE(std::any_of(interfaces->begin(), interfaces->end(),
                                [&](const platform::IfInfo& i) { return i.index == *index; }))
            << *index;
    }
    // No news claims more than it knows: nothing until watching, and
    // silence is never taken for "no change".
    EXPECT_EQ(src.TableNews(), platform::IfTableNews::Unknown);
    src.WatchTable(true);
    EXPECT_NE(src.TableNews(), platform::IfTableNews::Quiet);
    src.WatchTable(false);
}

TEST(Win32IfSourceTest, AnsiTextKeepsEveryByte) {
    const char raw[] = {'e', 't', 'h', '0', '\0', 'x'};
    EXPECT_EQ(AnsiText(std::as_bytes(std::span(raw))), std::string(raw, sizeof raw));
    EXPECT_EQ(AnsiText({}), "");
}

}  // namespace
}  // namespace hemu::win32

#endif  // _WIN32
