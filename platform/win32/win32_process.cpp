#include "platform/win32/win32_process.h"

namespace hemu::win32 {

bool Win32Process::AcquireSingleInstance() {
    if (mutex_) return true;
    ::SetLastError(ERROR_SUCCESS);
    UniqueHandle m(::CreateMutexW(nullptr, FALSE, kMutexName));
    const DWORD err = ::GetLastError();
    // The name exists: another copy made it. Access denied means it exists
    // under an account or integrity level we cannot open, which is still
    // another copy.
    if (err == ERROR_ALREADY_EXISTS || (!m && err == ERROR_ACCESS_DENIED)) return false;
    // Any other failure leaves no way to tell; running unguarded beats not
    // running at all.
    mutex_ = std::move(m);
    return true;
}

}  // namespace hemu::win32
