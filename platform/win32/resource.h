#pragma once
// Resource ids shared by hemu.rc and the code.
#define IDI_HEMU 1
#define IDI_CHOOSER 2
