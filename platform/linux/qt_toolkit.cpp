// QtToolkit's own calls. Its timers' settling and the end of the session
// keep state nothing else here touches, so they live in qt_timers.cpp and
// qt_session.cpp.

#include "platform/linux/qt_toolkit.h"

#include <cstdio>

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <utility>
#include <vector>

#include "platform/linux/qt_convert.h"
#include "platform/linux/qt_window.h"

namespace hemu::qt {

QIcon ProgramIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/hemu-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/hemu-32.png"), QSize(32, 32));
    return icon;
}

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

void QtToolkit::ReportAtExit(std::string_view caption, std::string_view text, bool) {
    // The program has no window left to own a message box, and a desktop
    // session keeps its programs' stderr in its log.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

double QtToolkit::TwipsPerPixelX() const { return TwipsPerPixel(LogicalDpiX()); }
double QtToolkit::TwipsPerPixelY() const { return TwipsPerPixel(LogicalDpiY()); }

void QtToolkit::Quit(int status) {
    quitting_ = true;
    QCoreApplication::exit(status);
}

void QtToolkit::SetEndSessionHandler(std::function<void()> handler) { endSession_ = std::move(handler); }

}  // namespace hemu::qt
