#include "platform/linux/kwin_script.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryFile>
#include <QTimer>

namespace hemu::kwin {

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
const QString kReportPath = QStringLiteral("/ActiveWindow");
constexpr const char* kReportInterface = "org.hemu.ActiveWindow";
// KWin answers within milliseconds; a KWin that hangs must not hold up the
// strip's start or the program's end for long.
constexpr int kCallTimeoutMs = 2000;
// The script reports the active window as soon as it runs.
constexpr int kFirstReportMs = 3000;

}  // namespace

// QtDBus calls a registered object's slots by name only, so the script's
// calls land on a QObject of their own.
class KWinReportReceiver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.hemu.ActiveWindow")
public:
    explicit KWinReportReceiver(ActiveWindowScript::Impl& script) : script_(script) {}

public slots:
    Q_SCRIPTABLE Q_NOREPLY void Report(const QString& line);

private:
    ActiveWindowScript::Impl& script_;
};

struct ActiveWindowScript::Impl {
    std::function<void()> changed;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ActiveWindowState state{static_cast<std::int32_t>(::getpid())};
    // KWin's own connection: only its calls are reports.
    QString kwinOwner;
    QString pluginName = QStringLiteral("hemu-active-window-%1").arg(::getpid());
    QTemporaryFile scriptFile{QDir::tempPath() + QStringLiteral("/hemu-kwin-XXXXXX.js")};
    std::unique_ptr<KWinReportReceiver> receiver;
    std::unique_ptr<QDBusServiceWatcher> kwinWatch;
    QTimer firstReport;
    bool registered = false;
    bool loaded = false;
    bool kwinGone = false;

    QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                      const QList<QVariant>& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kKWin, path, interface, method);
        call.setArguments(arguments);
        return bus.call(call, QDBus::Block, kCallTimeoutMs);
    }

    void Fail(const std::string& reason) {
        if (!state.Problem().empty()) return;
        state.Fail(reason);
        firstReport.stop();
        if (changed) changed();
    }

    void Take(const QString& line) {
        if (state.Take(line.toStdString())) {
            firstReport.stop();
            if (changed) changed();
        }
    }

    // Puts the receiver on the bus, then hands KWin the script and runs it.
    void Begin() {
        kwinOwner = bus.interface()->serviceOwner(kKWin).value();
        kwinWatch = std::make_unique<QDBusServiceWatcher>(kKWin, bus, QDBusServiceWatcher::WatchForUnregistration);
        QObject::connect(kwinWatch.get(), &QDBusServiceWatcher::serviceUnregistered, kwinWatch.get(),
                         [this] {
                             kwinGone = true;
                             Fail("KWin has left the session bus.");
                         });
        receiver = std::make_unique<KWinReportReceiver>(*this);
        registered = bus.registerObject(kReportPath, receiver.get(), QDBusConnection::ExportScriptableSlots);
        if (!registered) return Fail("The program could not take KWin's reports on the session bus.");

        QFile resource(QStringLiteral(":/kwin/active_window.js"));
        if (!resource.open(QIODevice::ReadOnly)) return Fail("The script for KWin is missing from the program.");
        const std::string script = ScriptFor(resource.readAll().toStdString(), bus.baseService().toStdString(),
                                             kReportPath.toStdString(), kReportInterface);
        if (!scriptFile.open() || scriptFile.write(script.data(), static_cast<qint64>(script.size())) !=
                                      static_cast<qint64>(script.size()) ||
            !scriptFile.flush())
            return Fail("The script for KWin could not be written to the temporary folder.");

        const QDBusMessage load =
            Call(QStringLiteral("/Scripting"), kScripting, QStringLiteral("loadScript"),
                 {scriptFile.fileName(), pluginName});
        if (load.type() != QDBusMessage::ReplyMessage || load.arguments().isEmpty())
            return Fail("KWin's scripting did not answer: " + load.errorMessage().toStdString());
        const int id = load.arguments().constFirst().toInt();
        if (id < 0) return Fail("KWin would not load the script for the active window.");
        loaded = true;
        // KWin 5 puts each script at its number; later versions under
        // /Scripting.
        const QString number = QString::number(id);
        QDBusMessage run = Call(QLatin1Char('/') + number, QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
        if (run.type() != QDBusMessage::ReplyMessage)
            run = Call(QStringLiteral("/Scripting/Script") + number, QStringLiteral("org.kde.kwin.Script"),
                       QStringLiteral("run"));
        if (run.type() != QDBusMessage::ReplyMessage)
            return Fail("KWin did not run the script: " + run.errorMessage().toStdString());
        firstReport.setSingleShot(true);
        QObject::connect(&firstReport, &QTimer::timeout, &firstReport, [this] {
            if (!state.Heard()) Fail("The script in KWin never told of the active window.");
        });
        firstReport.start(kFirstReportMs);
    }

    ~Impl() {
        firstReport.stop();
        if (loaded && !kwinGone)
            Call(QStringLiteral("/Scripting"), kScripting, QStringLiteral("unloadScript"), {pluginName});
        if (registered) bus.unregisterObject(kReportPath);
    }
};

void KWinReportReceiver::Report(const QString& line) {
    // Anyone on the bus may call; only KWin's calls are its script's.
    if (calledFromDBus() && message().service() != script_.kwinOwner) return;
    script_.Take(line);
}

std::unique_ptr<ActiveWindowScript> ActiveWindowScript::Start(std::function<void()> changed) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return nullptr;
    if (!bus.interface()->isServiceRegistered(kKWin).value()) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->changed = std::move(changed);
    impl->Begin();
    return std::unique_ptr<ActiveWindowScript>(new ActiveWindowScript(std::move(impl)));
}

ActiveWindowScript::ActiveWindowScript(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ActiveWindowScript::~ActiveWindowScript() = default;

const ActiveWindowState& ActiveWindowScript::State() const { return impl_->state; }

}  // namespace hemu::kwin

#include "kwin_script.moc"
