#include "platform/linux/lost_display.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <utility>

// Last: Xlib's macros (Bool, Status, None) clash with Qt's names.
#include <X11/Xlib.h>

namespace hemu::qt {
namespace {

// Both hooks are process-wide C callbacks without a context argument, so
// what they need lives here, set and cleared by the one LostDisplaySave.
struct Hooks {
    std::function<void()> save;
    bool saved = false;
    XIOErrorHandler previousIoHandler = nullptr;
    QtMessageHandler previousMessageHandler = nullptr;
};
Hooks* g_hooks = nullptr;

void SaveOnce() {
    if (!g_hooks || g_hooks->saved || !g_hooks->save) return;
    g_hooks->saved = true;
    g_hooks->save();
}

extern "C" int OnXIoError(Display* display) {
    SaveOnce();
    if (g_hooks && g_hooks->previousIoHandler) return g_hooks->previousIoHandler(display);
    // Xlib exits when the handler returns; say so the same way.
    std::exit(1);
}

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Qt's xcb plugin calls exit() right after this warning.
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("The X11 connection broke"))) SaveOnce();
    if (g_hooks && g_hooks->previousMessageHandler) {
        g_hooks->previousMessageHandler(type, context, message);
    } else {
        const QByteArray text = message.toLocal8Bit();
        std::fprintf(stderr, "%s\n", text.constData());
    }
}

}  // namespace

LostDisplaySave::LostDisplaySave(std::function<void()> save) {
    g_hooks = new Hooks{std::move(save), false, nullptr, nullptr};
    // After Qt has opened its connection, so that its own handler, which
    // reports the break, still runs after ours.
    g_hooks->previousIoHandler = XSetIOErrorHandler(OnXIoError);
    g_hooks->previousMessageHandler = qInstallMessageHandler(OnQtMessage);
}

LostDisplaySave::~LostDisplaySave() {
    XSetIOErrorHandler(g_hooks->previousIoHandler);
    qInstallMessageHandler(g_hooks->previousMessageHandler);
    delete g_hooks;
    g_hooks = nullptr;
}

}  // namespace hemu::qt
