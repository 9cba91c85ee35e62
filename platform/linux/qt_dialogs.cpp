#include "platform/linux/qt_dialogs.h"

#include <QColorDialog>
#include <cstdlib>
#include <cstring>

#include "platform/linux/qt_window.h"

namespace hemu::qt {

std::int64_t QtDialogs::ChooseColour(platform::Window& owner) {
    // Every opening starts from black, with no custom colour kept from the
    // last one.
    for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, QColor(Qt::black));
    auto* qtOwner = dynamic_cast<QtWindow*>(&owner);
    QWidget* parent = qtOwner ? qtOwner->Widget() : nullptr;
    QColorDialog dialog(QColor(Qt::black), parent);
    // Qt's own dialog: a desktop's native one would not take the custom
    // colours.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Blocks its owner only; the strip and the timers go on meanwhile.
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The owner may be kept above other windows; so must its dialog be.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (dialog.exec() != QDialog::Accepted) return -1;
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
