#include "platform/win32/win32_files.h"

#include "platform/win32/win32.h"

#include <algorithm>
#include <atomic>

#include "platform/win32/handles.h"
#include "platform/win32/text.h"

namespace hemu::win32 {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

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
        if (buf.size() >= 32768) return {};
        buf.resize(buf.size() * 2);
    }
}

bool IsFolder(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates `folder` and any missing parents. false when some part of the
// path exists as a file or a folder cannot be created.
bool EnsureFolder(std::wstring folder) {
    while (folder.size() > 1 && IsSeparator(folder.back()) && folder[folder.size() - 2] != L':')
        folder.pop_back();
    if (folder.empty()) return true;  // a bare file name: the current folder
    const DWORD a = ::GetFileAttributesW(folder.c_str());
    if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const auto cut = folder.find_last_of(L"\\/");
    if (cut != std::wstring::npos && cut > 0) {
        std::wstring parent = folder.substr(0, cut);
        // A drive ("C:") or UNC root is not something we can create.
        const bool root = parent.back() == L':' || parent.find_first_not_of(L"\\/") == std::wstring::npos;
        if (!root && !EnsureFolder(parent)) return false;
    }
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return true;
    return ::GetLastError() == ERROR_ALREADY_EXISTS && IsFolder(folder);
}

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
    return target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(++counter) + L".tmp";
}

}  // namespace

std::string Win32Files::SettingsFolder() {
    const std::wstring exe = ExecutablePath();
    const auto cut = exe.find_last_of(L"\\/");
    if (cut == std::wstring::npos) return {};
    return Narrow(std::wstring_view(exe).substr(0, cut + 1));
}

bool Win32Files::FileExists(const std::string& path) {
    const DWORD a = ::GetFileAttributesW(Widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::string> Win32Files::ReadFile(const std::string& path, std::size_t maxBytes, bool& tooLarge) {
    tooLarge = false;
    UniqueHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::string out;
    char buf[65536];
    // One byte past the limit tells "exactly maxBytes" from "more".
    for (;;) {
        const std::size_t want = std::min<std::size_t>(sizeof buf, maxBytes + 1 - out.size());
        DWORD got = 0;
        if (!::ReadFile(file.Get(), buf, static_cast<DWORD>(want), &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        out.append(buf, got);
        if (out.size() > maxBytes) {
            tooLarge = true;
            out.resize(maxBytes);
            break;
        }
    }
    return out;
}

bool Win32Files::ReplaceFile(const std::string& path, std::string_view content) {
    const std::wstring target = Widen(path);
    if (target.empty()) return false;
    const auto cut = target.find_last_of(L"\\/");
    if (cut != std::wstring::npos && !EnsureFolder(target.substr(0, cut + 1))) return false;

    const std::wstring temp = TemporaryNameFor(target);
    {
        UniqueHandle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
        if (!file) return false;
        const bool ok = WriteAll(file.Get(), content) && ::FlushFileBuffers(file.Get());
        // Closing can be where a deferred write error shows up.
        const bool closed = ::CloseHandle(file.Release()) != 0;
        if (!ok || !closed) {
            ::DeleteFileW(temp.c_str());
            return false;
        }
    }
    if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace hemu::win32
