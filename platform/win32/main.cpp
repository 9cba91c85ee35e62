// The Windows program: the platform services, the strip, the message loop.
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "platform/win32/guard.h"
#include "platform/win32/win32.h"
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/win32/win32_autostart.h"
#include "platform/win32/win32_cpu_source.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_dialogs.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_if_source.h"
#include "platform/win32/win32_readings.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_toolkit.h"
#include "platform/win32/text.h"
#include "app/application.h"

namespace {

// A GUI program has a console only when it was started from one with its
// output redirected (or under Wine, which passes the terminal on); without
// one the text goes to a message box.
void Tell(const std::string& text, bool problem) {
    HANDLE out = ::GetStdHandle(problem ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        if (::AttachConsole(ATTACH_PARENT_PROCESS)) out = ::GetStdHandle(problem ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    }
    DWORD written = 0;
    if (out != nullptr && out != INVALID_HANDLE_VALUE &&
        ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
        return;
    ::MessageBoxW(nullptr, hemu::win32::Widen(text).c_str(), hemu::win32::kProgramNameWide.data(), problem ? MB_ICONERROR : MB_ICONINFORMATION);
}

hemu::CommandLine ReadCommandLine() {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> owned;
    for (int i = 1; wide && i < count; ++i) owned.push_back(hemu::win32::Narrow(wide[i]));
    if (wide) ::LocalFree(wide);
    const std::vector<std::string_view> args(owned.begin(), owned.end());
    return hemu::ParseCommandLine(args);
}

// The command line's answer when it does not start the strip; -1 otherwise.
int AnswerCommandLine(const hemu::CommandLine& line) {
    switch (line.action) {
        case hemu::CommandAction::Help:
            Tell(hemu::UsageText(), false);
            return 0;
        case hemu::CommandAction::Version:
            Tell(hemu::VersionText() + "\n", false);
            return 0;
        case hemu::CommandAction::Misuse:
            Tell("hemu: " + line.problem + "\n" + hemu::UsageText(), true);
            return 2;
        case hemu::CommandAction::Run:
            break;
    }
    return -1;
}

// A file named on the command line, made whole from the folder it was
// typed in: the about box shows where the settings are.
std::string WholePath(const std::string& typed) {
    if (typed.empty()) return typed;
    const std::wstring wide = hemu::win32::Widen(typed);
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return typed;
    std::wstring whole(needed, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), needed, whole.data(), nullptr);
    if (written == 0 || written >= needed) return typed;
    whole.resize(written);
    return hemu::win32::Narrow(whole);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const hemu::CommandLine line = ReadCommandLine();
    if (const int status = AnswerCommandLine(line); status >= 0) return status;
    using namespace hemu::win32;
    Win32Files files;
    Win32Process process;
    Win32Toolkit toolkit(instance);
    Win32Shell shell(instance);
    Win32Readings readings;
    Win32CpuSource cpu;
    Win32IfSource interfaces;
    Win32Desktop desktop;
    Win32Dialogs dialogs;
    Win32Autostart autostart;
    hemu::Application app({toolkit, shell, files, process, readings, cpu, interfaces, desktop, dialogs, autostart},
                          WholePath(line.settingsFile));

    bool started = false;
    CallIntoCore([&] { started = app.Start(); });
    // Another copy runs: leave before anything shows.
    if (!started) return 0;
    // The program's dialogs are its own top-level windows, owned by nobody.
    desktop.IgnoreOwner(toolkit.DialogOwner());

    MSG msg{};
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) break;  // WM_QUIT
        if (got == -1) return 1;
        if (msg.hwnd && msg.message >= 0xC000) {
            bool taken = false;
            CallIntoCore([&] { taken = process.TakeShowRequest(msg); });
            if (taken) continue;
        }
        if (toolkit.DialogMessage(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
