// The Windows program: the platform services, the strip, the message loop.
#include "platform/win32/guard.h"
#include "platform/win32/win32.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_dialogs.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_readings.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_toolkit.h"
#include "app/application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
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
    hemu::Application app({toolkit, shell, files, process, readings, cpu, interfaces, desktop, dialogs});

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
        if (toolkit.DialogMessage(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
