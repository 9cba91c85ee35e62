#include "platform/linux/dbus_screen_saver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>

#include <array>

namespace hemu::qt {

namespace {

struct Service {
    const char* name;
    const char* path;
};

// Both names use the same interface name as the service, and the same
// signal and method.
constexpr std::array<Service, 2> kServices = {{
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
}};

}  // namespace

// QtDBus connects signals to slots by name only, so the receiver is a
// QObject of its own, one per service.
class DbusScreenSaverReceiver : public QObject {
    Q_OBJECT
public:
    DbusScreenSaverReceiver(DbusScreenSaverWatch::Impl& watch, std::size_t service)
        : watch_(watch), service_(service) {}

public slots:
    void OnActiveChanged(bool on);

private:
    DbusScreenSaverWatch::Impl& watch_;
    std::size_t service_;
};

struct DbusScreenSaverWatch::Impl {
    DbusScreenSaverWatch::ChangedFn changed;
    QDBusConnection bus = QDBusConnection::sessionBus();
    std::array<bool, kServices.size()> heard{};
    std::array<bool, kServices.size()> on{};
    std::array<std::unique_ptr<DbusScreenSaverReceiver>, kServices.size()> receivers;

    bool On() const {
        for (const bool one : on)
            if (one) return true;
        return false;
    }

    void Set(std::size_t service, bool value) {
        const bool before = On();
        heard[service] = true;
        on[service] = value;
        if (On() != before && changed) changed(On());
    }

    void Watch(std::size_t service) {
        const Service& s = kServices[service];
        receivers[service] = std::make_unique<DbusScreenSaverReceiver>(*this, service);
        bus.connect(QString::fromLatin1(s.name), QString::fromLatin1(s.path), QString::fromLatin1(s.name),
                    QStringLiteral("ActiveChanged"), receivers[service].get(), SLOT(OnActiveChanged(bool)));
        // Asked without waiting: a service that is slow to start must not
        // hold up the strip. A missing one answers with an error, which
        // leaves it unheard.
        QDBusMessage ask = QDBusMessage::createMethodCall(QString::fromLatin1(s.name), QString::fromLatin1(s.path),
                                                          QString::fromLatin1(s.name), QStringLiteral("GetActive"));
        auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(ask), receivers[service].get());
        QObject::connect(pending, &QDBusPendingCallWatcher::finished, receivers[service].get(),
                         [this, service](QDBusPendingCallWatcher* call) {
                             const QDBusPendingReply<bool> reply = *call;
                             // A signal that came first is newer than this answer.
                             if (!reply.isError() && !heard[service]) Set(service, reply.value());
                             call->deleteLater();
                         });
    }
};

void DbusScreenSaverReceiver::OnActiveChanged(bool on) { watch_.Set(service_, on); }

DbusScreenSaverWatch::DbusScreenSaverWatch(ChangedFn changed) : impl_(std::make_unique<Impl>()) {
    impl_->changed = std::move(changed);
    if (!impl_->bus.isConnected()) return;
    for (std::size_t service = 0; service < kServices.size(); ++service) impl_->Watch(service);
}

DbusScreenSaverWatch::~DbusScreenSaverWatch() = default;

bool DbusScreenSaverWatch::Available() const {
    for (const bool one : impl_->heard)
        if (one) return true;
    return false;
}

bool DbusScreenSaverWatch::On() const { return impl_->On(); }

}  // namespace hemu::qt

#include "dbus_screen_saver.moc"
