#pragma once
// The popup menu of the grip and the tray icon: its commands, and the menu
// as the backends show it, drawn from the program's state each time.
#include <optional>
#include <string_view>

#include "platform/ui.h"

namespace hemu {

enum class MenuCommand {
    Options,
    ChooseInterface,
    History,
    ToggleChase,
    ToggleTrayIcon,
    ToggleHideInFullScreen,
    ToggleStartAtLogin,
    About,
    End,
};

// What the check marks show.
struct MenuMarks {
    bool chase = false;
    bool trayIcon = false;
    bool hideInFullScreen = false;
    // Whether the session starts the program at login, as found when the
    // menu is built.
    bool startAtLogin = false;
};

// The menu with the check marks as given, in the interface's language.
platform::MenuDesc MakePopupMenu(const MenuMarks& marks, bool japanese = false);

// The command of a chosen entry; nullopt for "" (closed without a choice)
// and for separators.
std::optional<MenuCommand> CommandOfEntry(std::string_view entryName);

// The entry name a command carries, for tests and backends that pick by name.
std::string_view EntryOfCommand(MenuCommand command);

}  // namespace hemu
