#include "platform/win32/win32_files.h"

#include "platform/win32/win32.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "platform/win32/handles.h"
#include "platform/win32/text.h"
#include "settings/ini.h"

namespace hemu::win32 {

using platform::FileRead;
using platform::FileWrite;
using platform::ReadOutcome;

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }


// False for a missing path too. INVALID_FILE_ATTRIBUTES has every bit set, so without the first
// test a failed lookup would pass as a folder.
bool IsFolder(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates `folder` and any missing parents. false when some part of the
// path exists as a file or a folder cannot be created.
bool EnsureFolder(std::wstring folder) {
    // Trailing separators go, except the one after a drive colon: "C:\" is the root, while "C:"
    // alone means the current folder on that drive.
    while (folder.size() > 1 && IsSeparator(folder.back()) && folder[folder.size() - 2] != L':')
        folder.pop_back();
    if (folder.empty()) return true;  // a bare file name: the current folder
    const DWORD a = ::GetFileAttributesW(folder.c_str());
    if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Parents are made first, by recursion. For "C:\a\b" with neither folder present, the call for
    // "C:\a" finds its parent "C:" to be a root and creates "a"; then this call creates "b".
    const auto cut = folder.find_last_of(L"\\/");
    if (cut != std::wstring::npos && cut > 0) {
        std::wstring parent = folder.substr(0, cut);
        // A drive ("C:") or UNC root is not something we can create.
        const bool root = parent.back() == L':' || parent.find_first_not_of(L"\\/") == std::wstring::npos;
        if (!root && !EnsureFolder(parent)) return false;
    }
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return true;
    // Another process may have made the folder since the attributes were read. That counts as
    // success, unless what appeared is a file.
    return ::GetLastError() == ERROR_ALREADY_EXISTS && IsFolder(folder);
}

// Writes in pieces of at most 1 MiB, which keeps the size within a DWORD, and advances by what was
// really written, so a short write is continued. A write of zero bytes counts as failure, or the
// loop would never end. Empty content succeeds without a write.
bool WriteAll(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, content.data(), chunk, &written, nullptr) || written == 0) return false;
        content.remove_prefix(written);
    }
    return true;
}

std::wstring TemporaryNameFor(const std::wstring& target) {
    // Unique per process and per call, in the target's own folder so the
    // final rename never crosses a volume.
    static std::atomic<unsigned> counter{0};
    // For "Hemu.ini" in process 4321 the first name is "Hemu.ini.4321.1.tmp". IsTemporaryNameFor
    // parses this form, so the two must change together.
    return target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(++counter) + L".tmp";
}

bool AllDigits(std::wstring_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// "<pid>.<count>.tmp" after "<name>.": one of TemporaryNameFor's.
bool IsTemporaryNameFor(std::wstring_view name, std::wstring_view base) {
    // The length test comes first: it keeps the index at base.size() in range and rejects a name
    // that ends right after the dot.
    if (name.size() <= base.size() + 1 || name.substr(0, base.size()) != base || name[base.size()] != L'.')
        return false;
    std::wstring_view rest = name.substr(base.size() + 1);
    if (rest.size() < 4 || rest.substr(rest.size() - 4) != L".tmp") return false;
    rest.remove_suffix(4);
    // With base "Hemu.ini", "Hemu.ini.4321.7.tmp" leaves "4321.7" here and passes.
    // "Hemu.ini.old.tmp" leaves "old", which has no dot, and "1.2.3" fails because "2.3" is not
    // all digits.
    const auto dot = rest.find(L'.');
    return dot != std::wstring_view::npos && AllDigits(rest.substr(0, dot)) && AllDigits(rest.substr(dot + 1));
}

// The file a symbolic link or junction names, so that a save writes beside
// it and keeps the link; the path itself when it is no link.
std::wstring FollowLink(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
    // Opened without FILE_FLAG_OPEN_REPARSE_POINT, so the handle is the target's, not the link's.
    // Backup semantics are needed for a handle to a folder, which is what a junction leads to.
    UniqueHandle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return path;
    std::wstring buf(MAX_PATH, L'\0');
    // When the buffer is too small the call returns the size it needs, so the second try normally
    // fits. If it still doesn't, the path is returned as given.
    for (int tries = 0; tries < 2; ++tries) {
        const DWORD n = ::GetFinalPathNameByHandleW(file.Get(), buf.data(), static_cast<DWORD>(buf.size()), 0);
        if (n == 0) return path;
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        buf.resize(n + 1);
    }
    return path;
}

// Why the existing file `target` (attributes `a`) must not be replaced; ""
// when nothing stands in the way. The read-only attribute is the user's
// word: the replacing rename would drop it, and an administrator's or
// Wine's rename is not refused by the system, so the check is ours.
std::string WhyNotReplace(const std::wstring& target, DWORD a) {
    if ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) return "it is a folder";
    if ((a & FILE_ATTRIBUTE_READONLY) != 0) return "it is read-only";
    UniqueHandle old(::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    // A rename gives the name a new file, which the other names would not see.
    if (old && ::GetFileInformationByHandle(old.Get(), &info) && info.nNumberOfLinks > 1)
        return "it has " + std::to_string(info.nNumberOfLinks) + " hard links, which replacing it would split";
    return {};
}

}  // namespace

std::wstring ExecutablePath() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        // A full buffer means the name was cut; long paths can exceed MAX_PATH.
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        // Doubling from 260 reaches 33280 after seven rounds, beyond the longest path Windows
        // supports, so a buffer still full at that size is given up on.
        if (buf.size() >= 32768) return {};
        buf.resize(buf.size() * 2);
    }
}

std::string ErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Copied before the system's buffer is freed below. A code without a message gives text such
    // as "error 1234".
    std::wstring words = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(error);
    if (text) ::LocalFree(text);
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' ' ||
                              words.back() == L'.'))
        words.pop_back();
    return Narrow(words);
}

bool FolderIsWritable(const std::wstring& folder) {
    std::wstring probe = folder;
    if (!probe.empty() && !IsSeparator(probe.back())) probe.push_back(L'\\');
    // Has the form of a save's temporary with count 0. TemporaryNameFor counts from 1, so the
    // probe cannot collide with a save in this process.
    probe += L"Hemu.ini." + std::to_wstring(::GetCurrentProcessId()) + L".0.tmp";
    UniqueHandle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return static_cast<bool>(file);
}

std::string Win32Files::SettingsFolder() {
    if (folder_) return *folder_;
    const std::wstring exe = ExecutablePath();
    const auto cut = exe.find_last_of(L"\\/");
    if (cut == std::wstring::npos) return {};
    const std::wstring exeFolder = exe.substr(0, cut + 1);
    std::wstring appData(32768, L'\0');
    const DWORD n = ::GetEnvironmentVariableW(L"APPDATA", appData.data(), static_cast<DWORD>(appData.size()));
    appData.resize(n < appData.size() ? n : 0);
    folder_ = ChooseWindowsSettingsFolder(Narrow(exeFolder), FolderIsWritable(exeFolder), Narrow(appData));
    if (const std::string beside = Narrow(exeFolder) + "Hemu.ini"; *folder_ != Narrow(exeFolder) && FileExists(beside))
        startFrom_ = beside;
    return *folder_;
}

std::string Win32Files::SettingsToStartFrom() {
    SettingsFolder();
    return startFrom_;
}

bool Win32Files::FileExists(const std::string& path) {
    const DWORD a = ::GetFileAttributesW(Widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileRead Win32Files::ReadFile(const std::string& path, std::size_t maxBytes) {
    FileRead result;
    const std::wstring wide = Widen(path);
    const DWORD a = ::GetFileAttributesW(wide.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // A missing file is no error: the result goes back as constructed, without a reason. The
        // same test follows the open below, since the file can vanish between the two calls.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return result;
        result.outcome = ReadOutcome::Unreadable;
        result.reason = ErrorText(error);
        return result;
    }
    if ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result.outcome = ReadOutcome::Unreadable;
        result.reason = "it is a folder";
        return result;
    }
    UniqueHandle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return result;
        result.outcome = ReadOutcome::Unreadable;
        result.reason = ErrorText(error);
        return result;
    }
    // A pipe or a device under the name is no settings file.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) {
        result.outcome = ReadOutcome::Unreadable;
        result.reason = "it is not a regular file";
        return result;
    }
    result.outcome = ReadOutcome::Read;
    char buf[65536];
    // One byte past the limit tells "exactly maxBytes" from "more".
    for (;;) {
        // With maxBytes 100 the first read asks for 101. A file of 100 bytes gives 100, then a
        // read of 1 returns nothing and the outcome stays Read; a longer one gives 101 and is cut
        // back to 100 as TooLarge.
        const std::size_t want = std::min<std::size_t>(sizeof buf, maxBytes + 1 - result.bytes.size());
        DWORD got = 0;
        if (!::ReadFile(file.Get(), buf, static_cast<DWORD>(want), &got, nullptr)) {
            result.outcome = ReadOutcome::Unreadable;
            result.reason = ErrorText(::GetLastError());
            // A failed read hands over no partial content.
            result.bytes.clear();
            return result;
        }
        if (got == 0) break;
        result.bytes.append(buf, got);
        if (result.bytes.size() > maxBytes) {
            result.outcome = ReadOutcome::TooLarge;
            result.bytes.resize(maxBytes);
            break;
        }
    }
    return result;
}

FileWrite Win32Files::ReplaceFile(const std::string& path, std::string_view content) {
    const std::wstring named = Widen(path);
    if (named.empty()) return FileWrite::Failed(ErrorText(ERROR_INVALID_NAME));
    // The link stays; its target gets the new content.
    const std::wstring target = FollowLink(named);
    const auto cut = target.find_last_of(L"\\/");
    if (cut != std::wstring::npos && !EnsureFolder(target.substr(0, cut + 1)))
        return FileWrite::Failed(ErrorText(::GetLastError()));

    const DWORD a = ::GetFileAttributesW(target.c_str());
    if (a != INVALID_FILE_ATTRIBUTES) {
        if (std::string why = WhyNotReplace(target, a); !why.empty()) return FileWrite::Failed(std::move(why));
    }

    const std::wstring temp = TemporaryNameFor(target);
    {
        UniqueHandle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
        if (!file) return FileWrite::Failed(ErrorText(::GetLastError()));
        const bool ok = WriteAll(file.Get(), content) && ::FlushFileBuffers(file.Get());
        const DWORD error = ok ? 0 : ::GetLastError();
        // Closing can be where a deferred write error shows up.
        const bool closed = ::CloseHandle(file.Release()) != 0;
        if (!ok || !closed) {
            const DWORD why = ok ? ::GetLastError() : error;
            ::DeleteFileW(temp.c_str());
            return FileWrite::Failed(ErrorText(why));
        }
    }
    if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temp.c_str());
        return FileWrite::Failed(ErrorText(error));
    }
    return FileWrite::Done();
}

FileWrite Win32Files::CheckReplaceable(const std::string& path) {
    const std::wstring named = Widen(path);
    if (named.empty()) return FileWrite::Failed(ErrorText(ERROR_INVALID_NAME));
    const std::wstring target = FollowLink(named);
    const DWORD a = ::GetFileAttributesW(target.c_str());
    if (a != INVALID_FILE_ATTRIBUTES) {
        if (std::string why = WhyNotReplace(target, a); !why.empty()) return FileWrite::Failed(std::move(why));
    }
    // The temporary file is made beside the file; a missing folder is made
    // by the save, so only one that stands is tried.
    const auto cut = target.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring(L".") : target.substr(0, cut + 1);
    if (IsFolder(folder) && !FolderIsWritable(folder)) return FileWrite::Failed(ErrorText(::GetLastError()));
    return FileWrite::Done();
}

void Win32Files::RemoveStaleTemporaries(const std::string& path) {
    // Resolved as ReplaceFile does, since a save through a link leaves its temporaries beside the
    // target.
    const std::wstring target = FollowLink(Widen(path));
    const auto cut = target.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : target.substr(0, cut + 1);
    const std::wstring base = cut == std::wstring::npos ? target : target.substr(cut + 1);
    FILETIME created{}, exited{}, kernel{}, user{};
    // Without the start time there is no telling old from new, so nothing is deleted.
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return;
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + base + L".*.tmp";
    const UniqueFind search(::FindFirstFileW(pattern.c_str(), &found));
    if (!search) return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        // The wildcard also matches names such as "Hemu.ini.old.tmp", which saves never produce.
        if (!IsTemporaryNameFor(found.cFileName, base)) continue;
        // Only files last written before this process started go. With a start at 10:00, one from
        // 09:58 is deleted and one from 10:01 stays; the process id in the name plays no part.
        if (::CompareFileTime(&found.ftLastWriteTime, &created) < 0) ::DeleteFileW((folder + found.cFileName).c_str());
    } while (::FindNextFileW(search.Get(), &found));
}

}  // namespace hemu::win32
