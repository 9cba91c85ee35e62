#pragma once
#include <string_view>

namespace hemu {

// The program's name as the user sees it: captions, messages, the tray's
// tooltip. Names the system stores (the settings file, the autostart entry,
// the settings folder) keep their own spelling even if this one changed.
inline constexpr std::string_view kProgramName = "Hemu";

}  // namespace hemu
