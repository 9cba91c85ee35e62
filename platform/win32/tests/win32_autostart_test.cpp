// The Run-key entry against the real registry (Wine's in CI), in keys of
// the test's own under HKEY_CURRENT_USER.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win32.h"
#include "platform/win32/win32_autostart.h"

namespace hemu::win32 {
namespace {

class Win32AutostartTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = L"Software\\HemuAutostartTest" + std::to_wstring(::GetCurrentProcessId());
        run_ = root_ + L"\\Run";
        approved_ = root_ + L"\\StartupApproved\\Run";
    }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }

    Win32Autostart Autostart(const std::wstring& command = L"\"C:\\Program Files\\Hemu\\hemu.exe\"") {
        return Win32Autostart(run_, approved_, command);
    }
    // The value's type and text; type 0 when it is not there.
    std::pair<DWORD, std::wstring> Value(const std::wstring& key) {
        wchar_t buf[512]{};
        DWORD type = 0, size = sizeof buf - sizeof(wchar_t);
        if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Hemu", RRF_RT_ANY, &type, buf, &size) != ERROR_SUCCESS)
            return {0, {}};
        return {type, buf};
    }
    void SetApproved(std::vector<BYTE> state) {
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, approved_.c_str(), L"Hemu", REG_BINARY, state.data(),
                                    static_cast<DWORD>(state.size())),
                  ERROR_SUCCESS);
    }
    void SetRun(const std::wstring& text) {
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, run_.c_str(), L"Hemu", REG_SZ, text.c_str(),
                                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    std::wstring root_, run_, approved_;
};

TEST_F(Win32AutostartTest, EnableSetsTheQuotedPathAndDisableRemovesIt) {
    auto autostart = Autostart();
    EXPECT_FALSE(autostart.Enabled());
    ASSERT_EQ(autostart.Enable(), "");
    EXPECT_TRUE(autostart.Enabled());
    EXPECT_EQ(Value(run_), std::make_pair(DWORD{REG_SZ}, std::wstring(L"\"C:\\Program Files\\Hemu\\hemu.exe\"")));
    ASSERT_EQ(autostart.Enable(), "") << "a second time replaces it";
    EXPECT_TRUE(autostart.Enabled());
    ASSERT_EQ(autostart.Disable(), "");
    EXPECT_EQ(Value(run_).first, 0u);
    EXPECT_FALSE(autostart.Enabled());
    EXPECT_EQ(autostart.Disable(), "") << "nothing there is nothing to remove";
}

TEST_F(Win32AutostartTest, TheMarkFollowsTheValueAndTheUsersSwitch) {
    struct Case {
        const char* what;
        const wchar_t* run;  // nullptr: no value
        std::vector<BYTE> approved;  // empty: no value
        bool on;
    };
    const Case cases[] = {
        {"another copy's path", L"\"D:\\elsewhere\\hemu.exe\"", {}, true},
        {"an empty value", L"", {}, false},
        {"switched on in the startup list", L"\"C:\\hemu.exe\"", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"switched off in the startup list", L"\"C:\\hemu.exe\"", {3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, false},
        {"a switch without an entry", nullptr, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
        if (c.run) SetRun(c.run);
        if (!c.approved.empty()) SetApproved(c.approved);
        EXPECT_EQ(Autostart().Enabled(), c.on);
    }
}

TEST_F(Win32AutostartTest, EnablingAgainUndoesTheUsersSwitchAndDisablingLeavesNoTrace) {
    SetRun(L"\"C:\\hemu.exe\"");
    SetApproved({3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    auto autostart = Autostart();
    ASSERT_FALSE(autostart.Enabled());
    ASSERT_EQ(autostart.Enable(), "");
    EXPECT_TRUE(autostart.Enabled());
    EXPECT_EQ(Value(approved_).first, 0u);
    SetApproved({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(autostart.Disable(), "");
    EXPECT_EQ(Value(run_).first, 0u);
    EXPECT_EQ(Value(approved_).first, 0u);
}

TEST_F(Win32AutostartTest, WithoutAnExecutableNothingIsWritten) {
    auto autostart = Autostart(L"");
    EXPECT_EQ(autostart.Enable(), "Cannot tell where the program's executable is.");
    EXPECT_EQ(Value(run_).first, 0u);
}

TEST(Win32AutostartPath, TheRunningExecutableInQuotes) {
    const std::wstring quoted = QuotedExecutablePath();
    ASSERT_GE(quoted.size(), 6u);
    EXPECT_EQ(quoted.front(), L'"');
    EXPECT_EQ(quoted.back(), L'"');
    EXPECT_EQ(quoted.find(L'"', 1), quoted.size() - 1);
    const std::wstring tail = quoted.substr(quoted.size() - 5, 4);
    EXPECT_TRUE(tail == L".exe" || tail == L".EXE");
    EXPECT_EQ(quoted[2], L':') << "a full path with its drive";
}

}  // namespace
}  // namespace hemu::win32

#endif
