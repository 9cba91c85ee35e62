#pragma once
// The strip's popup menu on the Wayland desktop: an xdg_popup hung from the
// strip's layer surface and grabbed with the press that asked for it. It
// shows the core's menu description as it stands (captions with their
// mnemonics, check marks, greyed entries, and the tooltips of entries that
// have one) and answers the pointer and the keys the other programs' menus
// answer.
#include <string>

#include "platform/ui.h"

namespace hemu::wl {

class WaylandSession;
class WaylandStrip;

// Runs until the menu closes; the chosen entry's name, or "" for none.
std::string RunStripMenu(WaylandSession& session, WaylandStrip& strip, const platform::MenuDesc& menu);

}  // namespace hemu::wl
