// Screenshots of a KWin test session through KWin's own screenshot service
// (org.kde.KWin.ScreenShot2; KWin must run with
// KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1), and scripts run inside it:
//   kwin_shot pixel X Y            "r g b" of one pixel, 0-255
//   kwin_shot save FILE [X Y W H]  a PNG of the area (else the whole screen)
//   kwin_shot script FILE          loads FILE into KWin, runs it, unloads it
//   kwin_shot hold FILE NAME       loads FILE into KWin as NAME, and leaves it
//   kwin_shot loaded NAME          exit status 0 when KWin holds the script NAME
// Exit status 1 with the reason on stderr when KWin does not answer.
#include <poll.h>
#include <unistd.h>

#include <QColor>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QVariantMap>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");

int Fail(const QString& why) {
    std::fprintf(stderr, "kwin_shot: %s\n", qPrintable(why));
    return 1;
}

QDBusMessage Call(const QString& path, const QString& interface, const QString& method, const QList<QVariant>& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(kKWin, path, interface, method);
    call.setArguments(args);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

// The area as KWin draws it, in logical pixels at scale 1.
bool Capture(int x, int y, int width, int height, QImage& image, QString& why) {
    int fds[2];
    if (::pipe(fds) != 0) {
        why = QStringLiteral("no pipe");
        return false;
    }
    QDBusPendingCall pending = [&] {
        // Every copy of the writer's end must be gone on our side once the
        // call is out, or the read never ends.
        const QDBusUnixFileDescriptor writeEnd(fds[1]);
        ::close(fds[1]);
        QVariantMap options;
        options.insert(QStringLiteral("native-resolution"), true);
        QDBusMessage call = QDBusMessage::createMethodCall(kKWin, QStringLiteral("/org/kde/KWin/ScreenShot2"),
                                                           QStringLiteral("org.kde.KWin.ScreenShot2"),
                                                           QStringLiteral("CaptureArea"));
        call.setArguments({x, y, static_cast<uint>(width), static_cast<uint>(height), options,
                           QVariant::fromValue(writeEnd)});
        return QDBusConnection::sessionBus().asyncCall(call, 5000);
    }();
    pending.waitForFinished();
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        ::close(fds[0]);
        why = reply.errorMessage();
        return false;
    }
    const QVariantMap meta = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    const int w = meta.value(QStringLiteral("width")).toInt();
    const int h = meta.value(QStringLiteral("height")).toInt();
    const int stride = meta.value(QStringLiteral("stride")).toInt();
    const auto format = static_cast<QImage::Format>(meta.value(QStringLiteral("format")).toInt());
    const qsizetype size = static_cast<qsizetype>(stride) * h;
    // KWin writes the picture after its answer, and the pipe's far end may
    // stay open past it: the answer says how much to read.
    QByteArray data;
    char buffer[65536];
    pollfd readable{fds[0], POLLIN, 0};
    while (data.size() < size && ::poll(&readable, 1, 5000) > 0) {
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        data.append(buffer, static_cast<qsizetype>(got));
    }
    ::close(fds[0]);
    if (w <= 0 || h <= 0 || data.size() < size) {
        why = QStringLiteral("a short image (%1 bytes for %2x%3)").arg(data.size()).arg(w).arg(h);
        return false;
    }
    image = QImage(reinterpret_cast<const uchar*>(data.constData()), w, h, stride, format).copy();
    return true;
}

int RunScript(const QString& file) {
    const QString name = QStringLiteral("hemu-test-%1").arg(::getpid());
    const QDBusMessage load = Call(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
                                   QStringLiteral("loadScript"), {file, name});
    if (load.type() != QDBusMessage::ReplyMessage) return Fail(load.errorMessage());
    const int id = load.arguments().value(0).toInt();
    if (id < 0) return Fail(QStringLiteral("KWin would not load ") + file);
    const QDBusMessage run =
        Call(QLatin1Char('/') + QString::number(id), QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"), {});
    // The script's effects come about on KWin's next turn; the unload waits
    // for them.
    QThread::msleep(50);
    Call(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("unloadScript"),
         {name});
    return run.type() == QDBusMessage::ReplyMessage ? 0 : Fail(run.errorMessage());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("pixel")) {
        QImage image;
        QString why;
        if (!Capture(args[2].toInt(), args[3].toInt(), 1, 1, image, why)) return Fail(why);
        const QColor c = image.pixelColor(0, 0);
        std::printf("%d %d %d\n", c.red(), c.green(), c.blue());
        return 0;
    }
    if (args.size() >= 3 && args[1] == QLatin1String("save")) {
        int x = 0, y = 0, w = 1024, h = 768;
        if (args.size() >= 7) {
            x = args[3].toInt();
            y = args[4].toInt();
            w = args[5].toInt();
            h = args[6].toInt();
        }
        QImage image;
        QString why;
        if (!Capture(x, y, w, h, image, why)) return Fail(why);
        return image.save(args[2], "PNG") ? 0 : Fail(QStringLiteral("cannot write ") + args[2]);
    }
    if (args.size() >= 3 && args[1] == QLatin1String("script")) return RunScript(args[2]);
    if (args.size() >= 4 && args[1] == QLatin1String("hold")) {
        const QDBusMessage load = Call(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
                                       QStringLiteral("loadScript"), {args[2], args[3]});
        if (load.type() != QDBusMessage::ReplyMessage) return Fail(load.errorMessage());
        return load.arguments().value(0).toInt() >= 0 ? 0 : Fail(QStringLiteral("KWin would not load ") + args[2]);
    }
    if (args.size() >= 3 && args[1] == QLatin1String("loaded")) {
        const QDBusMessage reply = Call(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
                                        QStringLiteral("isScriptLoaded"), {args[2]});
        if (reply.type() != QDBusMessage::ReplyMessage) return Fail(reply.errorMessage());
        return reply.arguments().value(0).toBool() ? 0 : 2;
    }
    return Fail(QStringLiteral("usage: kwin_shot pixel X Y | save FILE [X Y W H] | script FILE | hold FILE NAME | loaded NAME"));
}
