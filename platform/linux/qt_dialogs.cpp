#include "platform/linux/qt_dialogs.h"

#include <QColorDialog>
#include <cstdlib>
#include <cstring>

#include "platform/linux/qt_convert.h"
#include "platform/linux/qt_window.h"

namespace hemu::qt {

std::int64_t QtDialogs::ChooseColour(platform::Window& owner, platform::Colour initial,
                                     std::span<const platform::Colour> custom) {
    // The custom colours are the caller's, the rest black: nothing is kept
    // from the last opening.
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        QColorDialog::setCustomColor(i, at < custom.size() ? ToQColor(custom[at]) : QColor(Qt::black));
    }
    auto* qtOwner = dynamic_cast<QtWindow*>(&owner);
    QWidget* parent = qtOwner ? qtOwner->Widget() : nullptr;
    QColorDialog dialog(ToQColor(initial), parent);
    // Qt's own dialog: a desktop's native one would not take the custom
    // colours.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Blocks its owner only; the strip and the timers go on meanwhile.
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The owner may be kept above other windows; so must its dialog be.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    const int answer = dialog.exec();
    // The keyboard goes back to the window the colour was asked from. A
    // window manager hands it back only to windows it counts as a main
    // window or a dialog, and openbox is told the program's dialogs are
    // toolbars.
    if (parent && parent->isVisible()) parent->activateWindow();
    if (answer != QDialog::Accepted) return -1;
    const QColor c = dialog.selectedColor();
    if (!c.isValid()) return -1;
    return platform::Rgb(c.red(), c.green(), c.blue());
}

bool QtDialogs::UserInterfaceIsJapanese() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::strncmp(value, "ja", 2) == 0;
    }
    return false;
}

}  // namespace hemu::qt
