#include "app/popup_menu.h"

#include <array>

namespace hemu {
namespace {

using platform::MenuKind;

struct EntryRow {
    std::optional<MenuCommand> command;  // none for a separator
    std::string_view name;
    std::string_view caption;
    MenuKind kind;
};

// In display order.
constexpr std::array<EntryRow, 10> kEntries{{
    {MenuCommand::Options, "options", "Option(&O)", MenuKind::Command},
    {std::nullopt, "separator1", "-", MenuKind::Separator},
    {MenuCommand::ChooseInterface, "chooseInterface", "Change network interface(&C)", MenuKind::Command},
    {std::nullopt, "separator2", "-", MenuKind::Separator},
    {MenuCommand::ToggleChase, "chase", "Chase a active window(&W)", MenuKind::Check},
    {MenuCommand::ToggleTrayIcon, "trayIcon", "Task tray icon(&T)", MenuKind::Check},
    {std::nullopt, "separator3", "-", MenuKind::Separator},
    {MenuCommand::About, "about", "About(&A)", MenuKind::Command},
    {std::nullopt, "separator4", "-", MenuKind::Separator},
    {MenuCommand::End, "end", "End(&X)", MenuKind::Command},
}};

}  // namespace

platform::MenuDesc MakePopupMenu(bool chase, bool trayIcon) {
    platform::MenuDesc m;
    m.name = "popup";
    m.caption = "File(&F)";
    m.entries.reserve(kEntries.size());
    for (const EntryRow& row : kEntries) {
        const bool checked = row.command == MenuCommand::ToggleChase     ? chase
                             : row.command == MenuCommand::ToggleTrayIcon ? trayIcon
                                                                          : false;
        m.entries.push_back({std::string(row.name), std::string(row.caption), row.kind, checked});
    }
    return m;
}

std::optional<MenuCommand> CommandOfEntry(std::string_view entryName) {
    for (const EntryRow& row : kEntries)
        if (row.name == entryName) return row.command;
    return std::nullopt;
}

std::string_view EntryOfCommand(MenuCommand command) {
    for (const EntryRow& row : kEntries)
        if (row.command == command) return row.name;
    return {};
}

}  // namespace hemu
