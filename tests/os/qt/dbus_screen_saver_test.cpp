// The screen-saver watch against screen-saver services of the test's own on
// a session bus of its own (the test runs under dbus-run-session): the
// state at the start, the signals, and two services at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

#include "platform/linux/dbus_screen_saver.h"

namespace {

// A screen saver as a desktop offers it, on a connection of its own so that
// its signals travel through the bus like any other service's.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    FakeScreenSaver(const QString& service, const QString& path, bool active)
        : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, service)),
          service_(service), path_(path), active_(active) {
        EXPECT_TRUE(connection_.registerObject(path, service, this, QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(connection_.registerService(service));
    }
    ~FakeScreenSaver() override {
        connection_.unregisterService(service_);
        QDBusConnection::disconnectFromBus(service_);
    }

    void SetActive(bool active) {
        active_ = active;
        // The interface is the service's own name for both desktops.
        QDBusMessage signal = QDBusMessage::createSignal(path_, service_, QStringLiteral("ActiveChanged"));
        signal << active;
        connection_.send(signal);
    }

public slots:
    bool GetActive() const { return active_; }

private:
    QDBusConnection connection_;
    QString service_, path_;
    bool active_;
};

const QString kFreedesktop = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kGnome = QStringLiteral("org.gnome.ScreenSaver");

// Runs the event loop until `done` holds, two seconds at most.
bool Until(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void Settle() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(DbusScreenSaverWatch, WithoutAServiceTheSaverIsNeverOn) {
    std::vector<bool> changes;
    hemu::qt::DbusScreenSaverWatch watch([&](bool on) { changes.push_back(on); });
    Settle();
    EXPECT_FALSE(watch.Available());
    EXPECT_FALSE(watch.On());
    EXPECT_TRUE(changes.empty());
}

TEST(DbusScreenSaverWatch, StateAtTheStartThenSignals) {
    FakeScreenSaver saver(kFreedesktop, QStringLiteral("/org/freedesktop/ScreenSaver"), true);
    std::vector<bool> changes;
    hemu::qt::DbusScreenSaverWatch watch([&](bool on) { changes.push_back(on); });
    ASSERT_TRUE(Until([&] { return watch.On(); })) << "GetActive at the start";
    EXPECT_TRUE(watch.Available());
    saver.SetActive(false);
    ASSERT_TRUE(Until([&] { return !watch.On(); }));
    saver.SetActive(false);
    saver.SetActive(true);
    ASSERT_TRUE(Until([&] { return watch.On(); }));
    Settle();
    // A repeated state is no change.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

TEST(DbusScreenSaverWatch, OnWhileEitherServiceSaysSo) {
    FakeScreenSaver freedesktop(kFreedesktop, QStringLiteral("/org/freedesktop/ScreenSaver"), false);
    FakeScreenSaver gnome(kGnome, QStringLiteral("/org/gnome/ScreenSaver"), false);
    hemu::qt::DbusScreenSaverWatch watch;
    ASSERT_TRUE(Until([&] { return watch.Available(); }));
    EXPECT_FALSE(watch.On());
    gnome.SetActive(true);
    ASSERT_TRUE(Until([&] { return watch.On(); }));
    freedesktop.SetActive(true);
    gnome.SetActive(false);
    Settle();
    EXPECT_TRUE(watch.On());
    freedesktop.SetActive(false);
    ASSERT_TRUE(Until([&] { return !watch.On(); }));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::printf("SKIP: no session bus (run under dbus-run-session)\n");
        return 77;
    }
    return RUN_ALL_TESTS();
}

#include "dbus_screen_saver_test.moc"
