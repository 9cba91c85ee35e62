#pragma once
// <windows.h> for this backend. The A/W switch macros of a few Win32 names
// would rename the platform interfaces' own methods in any file that sees
// both, so they are taken back here; this code calls the W functions by
// their full names.
#include <windows.h>

#undef CreateWindow
#undef ReplaceFile
#undef FindWindow
#undef DrawText
#undef PostMessage
