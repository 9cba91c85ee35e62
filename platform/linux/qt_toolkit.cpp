// QtToolkit's own calls. Its timers' settling and the end of the session
// keep state nothing else here touches, so they live in qt_timers.cpp and
// qt_session.cpp.

#include "platform/linux/qt_toolkit.h"

#include <cstdio>

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QMenu>
#include <QMessageBox>
#include <utility>
#include <vector>

#include "platform/linux/qt_convert.h"
#include "platform/linux/qt_window.h"

namespace hemu::qt {

QIcon PngIcon(std::initializer_list<QString> paths) {
    QIcon icon;
    for (const QString& path : paths) {
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

QIcon ProgramIcon() { return PngIcon({QStringLiteral(":/icons/hemu-16.png"), QStringLiteral(":/icons/hemu-32.png")}); }

std::unique_ptr<platform::Window> QtToolkit::CreateWindow(platform::WindowDesc& desc,
                                                          platform::WindowEvents& events) {
    return std::make_unique<QtWindow>(*this, desc, events);
}

std::unique_ptr<platform::Timer> QtToolkit::CreateTimer(std::function<void()> onTick) {
    return std::make_unique<QtTimer>(std::move(onTick), settled_);
}

std::string QtToolkit::PopupMenu(const platform::MenuDesc& menu, platform::Window& owner) {
    auto* qtOwner = dynamic_cast<QtWindow*>(&owner);
    QMenu popup(qtOwner ? qtOwner->Widget() : nullptr);
    std::vector<std::pair<QAction*, std::string>> names;
    for (const auto& entry : menu.entries) {
        if (entry.kind == platform::MenuKind::Separator) {
            popup.addSeparator();
            continue;
        }
        // Qt marks mnemonics with "&" as well, so captions go in unchanged.
        QAction* action = popup.addAction(Q(entry.caption));
        if (entry.kind == platform::MenuKind::Check) {
            action->setCheckable(true);
            action->setChecked(entry.checked);
        }
        action->setEnabled(entry.enabled);
        if (!entry.toolTip.empty()) {
            action->setToolTip(Q(entry.toolTip));
            popup.setToolTipsVisible(true);
        }
        names.emplace_back(action, entry.name);
    }
    const QAction* chosen = popup.exec(QCursor::pos());
    for (const auto& [action, name] : names)
        if (action == chosen) return name;
    return {};
}

void QtToolkit::ProcessPendingEvents() {
    ++processing_;
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{processing_};
    QCoreApplication::processEvents();
}

void QtToolkit::ShowError(std::string_view caption, std::string_view text) {
    QMessageBox::critical(nullptr, Q(caption), Q(text));
}

void QtToolkit::ReportAtExit(std::string_view caption, std::string_view text, bool sessionEnding) {
    // A desktop session keeps its programs' stderr in its log, where a user
    // seldom looks: the box is what tells.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    // While the session ends nobody may be there to close a box, and it
    // would hold the logout up.
    if (!sessionEnding) ShowError(caption, text);
}

double QtToolkit::TwipsPerPixelX() const { return TwipsPerPixel(LogicalDpiX()); }
double QtToolkit::TwipsPerPixelY() const { return TwipsPerPixel(LogicalDpiY()); }

void QtToolkit::Quit(int status) {
    quitting_ = true;
    QCoreApplication::exit(status);
}

void QtToolkit::SetEndSessionHandler(std::function<void()> handler) { endSession_ = std::move(handler); }

}  // namespace hemu::qt
