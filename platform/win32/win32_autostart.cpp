/*
 * Turns start at login on and off by writing or deleting one value under the current user's Run
 * key. A second key holds the mark that Task Manager leaves when the user disables the entry, so
 * being enabled takes both a non-empty command and no such mark. Enable and Disable change the Run
 * value first and clear the mark only after that has worked. They return an empty string on
 * success and a sentence for the user otherwise.
 */
#include "platform/win32/win32_autostart.h"

#include <utility>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/text.h"
#include "platform/win32/win32.h"
#include "platform/win32/win32_files.h"

namespace hemu::win32 {
namespace {

// Lets Owned close registry keys, which need RegCloseKey rather than CloseHandle.
struct KeyTraits {
    using Handle = HKEY;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::RegCloseKey(h); }
};
using UniqueKey = Owned<KeyTraits>;

// Failure gives an empty owner without the error code, so callers test the key itself.
UniqueKey OpenKey(const std::wstring& path, REGSAM access) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &key) != ERROR_SUCCESS) return UniqueKey();
    return UniqueKey(key);
}

// The system's own words for an error code, without the line end.
std::string SystemMessage(LSTATUS code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
    // pointer argument, hence the cast and the LocalFree below. IGNORE_INSERTS is needed because
    // no arguments are supplied for placeholders in the message.
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text) ::LocalFree(text);
    // The final full stop goes too, since callers add their own: "Access is denied." and its line
    // end become "Access is denied".
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                                message.back() == L'.'))
        message.pop_back();
    return Narrow(message);
}

std::string Where(const std::wstring& key) { return "HKEY_CURRENT_USER\\" + Narrow(key); }

// Task Manager's "Disabled" sets the low bit of the first byte of the
// value it keeps for the entry; an entry without such a value is on.
bool SwitchedOffByTheUser(const std::wstring& approvedKey) {
    const UniqueKey key = OpenKey(approvedKey, KEY_QUERY_VALUE);
    if (!key) return false;
    BYTE state[16]{};
    DWORD type = 0, size = sizeof state;
    const LSTATUS rc = ::RegQueryValueExW(key.Get(), Win32Autostart::kValueName, nullptr, &type, state, &size);
    // A first byte of 3 has the low bit set and means off; 2 means on.
    return rc == ERROR_SUCCESS && type == REG_BINARY && size >= 1 && (state[0] & 1) != 0;
}

// Removes the value; one that is not there is removed already.
LSTATUS DeleteValue(const std::wstring& path) {
    const UniqueKey key = OpenKey(path, KEY_SET_VALUE);
    if (!key) return ERROR_SUCCESS;
    const LSTATUS rc = ::RegDeleteValueW(key.Get(), Win32Autostart::kValueName);
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

}  // namespace

// The quotes keep a path with spaces together as one program name. An empty path stays unquoted so
// that Enable can recognise it and refuse.
std::wstring QuotedExecutablePath() {
    const std::wstring path = ExecutablePath();
    return path.empty() ? path : L"\"" + path + L"\"";
}

Win32Autostart::Win32Autostart() : Win32Autostart(kRunKey, kApprovedKey, QuotedExecutablePath()) {}

Win32Autostart::Win32Autostart(std::wstring runKey, std::wstring approvedKey, std::wstring command)
    : runKey_(std::move(runKey)), approvedKey_(std::move(approvedKey)), command_(std::move(command)) {}

bool Win32Autostart::Enabled() {
    const UniqueKey key = OpenKey(runKey_, KEY_QUERY_VALUE);
    if (!key) return false;
    DWORD type = 0, size = 0;
    // Without a data buffer the query returns only type and size. A size of one wchar_t is a lone
    // terminator, hence the strict comparison below.
    const LSTATUS rc = ::RegQueryValueExW(key.Get(), kValueName, nullptr, &type, nullptr, &size);
    // An empty string starts nothing.
    const bool present =
        rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && size > sizeof(wchar_t);
    return present && !SwitchedOffByTheUser(approvedKey_);
}

std::string Win32Autostart::Enable() {
    if (command_.empty()) return "Cannot tell where the program's executable is.";
    HKEY created = nullptr;
    // Opens the key if it exists and creates it otherwise.
    LSTATUS rc = ::RegCreateKeyExW(HKEY_CURRENT_USER, runKey_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                   &created, nullptr);
    if (rc != ERROR_SUCCESS) return "Cannot open " + Where(runKey_) + ": " + SystemMessage(rc) + ".";
    const UniqueKey key(created);
    // The registry counts bytes and wants the terminator included: a command of 10 characters
    // takes 22.
    const auto bytes = static_cast<DWORD>((command_.size() + 1) * sizeof(wchar_t));
    rc = ::RegSetValueExW(key.Get(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command_.c_str()), bytes);
    if (rc != ERROR_SUCCESS)
        return "Cannot set the value Hemu of " + Where(runKey_) + ": " + SystemMessage(rc) + ".";
    // The user asked for it again: a "Disabled" from the Task Manager goes.
    DeleteValue(approvedKey_);
    return {};
}

std::string Win32Autostart::Disable() {
    const LSTATUS rc = DeleteValue(runKey_);
    if (rc != ERROR_SUCCESS)
        return "Cannot remove the value Hemu of " + Where(runKey_) + ": " + SystemMessage(rc) + ".";
    // Reached only once the Run value is gone, so a failed removal leaves the user's mark as it
    // was.
    DeleteValue(approvedKey_);
    return {};
}

}  // namespace hemu::win32
