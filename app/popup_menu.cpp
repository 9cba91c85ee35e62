#include "app/popup_menu.h"

#include <array>

namespace hemu {
namespace {

using platform::MenuKind;

// The views point at string literals, which last for the whole run, so EntryOfCommand can return
// one without copying.
struct EntryRow {
    std::optional<MenuCommand> command;  // none for a separator
    std::string_view name;
    std::string_view caption;
    MenuKind kind;
    // The caption under a Japanese interface, where it has one of its own.
    std::string_view japaneseCaption = {};
};

// In display order. The menu's first entries read the same in every
// interface language; Start at login came later with a Japanese caption.
constexpr std::array<EntryRow, 13> kEntries{{
    {MenuCommand::Options, "options", "Option(&O)", MenuKind::Command},
    {std::nullopt, "separator1", "-", MenuKind::Separator},
    {MenuCommand::ChooseInterface, "chooseInterface", "Change network interface(&C)", MenuKind::Command},
    {MenuCommand::History, "history", "History(&H)", MenuKind::Command},
    {std::nullopt, "separator2", "-", MenuKind::Separator},
    {MenuCommand::ToggleChase, "chase", "Chase a active window(&W)", MenuKind::Check},
    {MenuCommand::ToggleTrayIcon, "trayIcon", "Task tray icon(&T)", MenuKind::Check},
    {MenuCommand::ToggleHideInFullScreen, "hideInFullScreen", "Hide in full screen(&F)", MenuKind::Check},
    {std::nullopt, "separator3", "-", MenuKind::Separator},
    {MenuCommand::ToggleStartAtLogin, "startAtLogin", "Start at login(&L)", MenuKind::Check, "ログイン時に起動(&L)"},
    {MenuCommand::About, "about", "About(&A)", MenuKind::Command},
    {std::nullopt, "separator4", "-", MenuKind::Separator},
    {MenuCommand::End, "end", "End(&X)", MenuKind::Command},
}};

bool MarkOf(std::optional<MenuCommand> command, const MenuMarks& marks) {
    if (command == MenuCommand::ToggleChase) return marks.chase;
    if (command == MenuCommand::ToggleTrayIcon) return marks.trayIcon;
    if (command == MenuCommand::ToggleHideInFullScreen) return marks.hideInFullScreen;
    if (command == MenuCommand::ToggleStartAtLogin) return marks.startAtLogin;
    return false;
}

}  // namespace

platform::MenuDesc MakePopupMenu(const MenuMarks& marks, bool japanese) {
    platform::MenuDesc m;
    m.name = "popup";
    m.caption = "File(&F)";
    m.entries.reserve(kEntries.size());
    for (const EntryRow& row : kEntries) {
        const std::string_view caption = japanese && !row.japaneseCaption.empty() ? row.japaneseCaption : row.caption;
        m.entries.push_back({std::string(row.name), std::string(caption), row.kind, MarkOf(row.command, marks)});
    }
    return m;
}

// A separator's name is found but carries no command, so "separator1" gives nullopt just as an
// unknown or empty name does.
std::optional<MenuCommand> CommandOfEntry(std::string_view entryName) {
    for (const EntryRow& row : kEntries)
        if (row.name == entryName) return row.command;
    return std::nullopt;
}

// The reverse search; separators hold no command and so never match. The result is empty when no
// row has the command.
std::string_view EntryOfCommand(MenuCommand command) {
    for (const EntryRow& row : kEntries)
        if (row.command == command) return row.name;
    return {};
}

}  // namespace hemu
