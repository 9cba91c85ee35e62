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
    ToggleChase,
    ToggleTrayIcon,
    About,
    End,
};

// The menu with the two modes' check marks as given.
platform::MenuDesc MakePopupMenu(bool chase, bool trayIcon);

// The command of a chosen entry; nullopt for "" (closed without a choice)
// and for separators.
std::optional<MenuCommand> CommandOfEntry(std::string_view entryName);

// The entry name a command carries, for tests and backends that pick by name.
std::string_view EntryOfCommand(MenuCommand command);

}  // namespace hemu
