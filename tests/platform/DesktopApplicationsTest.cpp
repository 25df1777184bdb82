#include "platform/DesktopApplications.h"
#include "platform/DBusNotifications.h"
#include "shell/desktop/DesktopSession.h"
#include "support/PrivateBus.h"

#include <QDBusMessage>
#include <QObject>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::ScopedVariable;
using testing_support::TempDir;
using testing_support::writeText;
namespace fs = std::filesystem;

namespace {
// Notes every signal it is connected to, with the path and interface it came on.
class SignalLog : public QObject {
    Q_OBJECT
public:
    QStringList seen;
public slots:
    void received(const QDBusMessage& m) { seen << m.path() + " " + m.interface() + " " + m.member(); }
};
} // namespace

// Each test is a process of its own (as CTest runs them), so the XDG data folders set here are the
// ones GIO reads on its first look-up.
class DesktopApplicationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data / "applications");
        fs::create_directories(bin);
        // The stand-in for Scrivlet's program: a copy of sleep under a name of its own.
        fs::copy_file("/bin/sleep", bin / "scrivlet-test");
    }
    fs::path entry(const std::string& body, const std::string& id = "local.scrivlet.app") {
        fs::path file = data / "applications" / (id + ".desktop");
        writeText(file, "[Desktop Entry]\nType=Application\nName=Scrivlet\n" + body);
        return file;
    }

    TempDir dir;
    fs::path data = dir / "data";
    fs::path bin = dir / "bin";
    ScopedVariable dataHome{"XDG_DATA_HOME", data.string()};
    ScopedVariable dataDirs{"XDG_DATA_DIRS", (dir / "system").string()};
    ScopedVariable path{"PATH", bin.string() + ":" + std::getenv("PATH")};
    DesktopApplications applications;
};

TEST_F(DesktopApplicationsTest, AnEntryIsFoundByItsIdAndItsKeysRead) {
    const auto file = entry("Exec=scrivlet-test 60\nX-Scrivlet-Bundle-Version=12\n");
    EXPECT_EQ(applications.pathForApplication("local.scrivlet.app"), file);
    EXPECT_EQ(applications.pathForApplication("local.scrivlet.app.desktop"), file);
    EXPECT_EQ(applications.value(file, "X-Scrivlet-Bundle-Version"), "12");
    EXPECT_EQ(applications.value(file, "X-Other"), std::nullopt);
    EXPECT_EQ(applications.pathForApplication("local.other.app"), std::nullopt);
    EXPECT_EQ(applications.pathForApplication(file.string()), std::nullopt) << "a path is not an id";
}

TEST_F(DesktopApplicationsTest, AnEntryWithAMalformedExecLineIsNoApplication) {
    const auto file = entry("Exec=\"scrivlet-test 60\nX-Scrivlet-Bundle-Version=1.2\n");
    EXPECT_EQ(applications.pathForApplication("local.scrivlet.app"), std::nullopt);
    EXPECT_FALSE(applications.isRunning(file));
    EXPECT_EQ(applications.value(file, "X-Scrivlet-Bundle-Version"), "1.2");
}

TEST_F(DesktopApplicationsTest, ItRunsWhileAProcessOfItsProgramRuns) {
    const auto file = entry("Exec=scrivlet-test 60\n");
    EXPECT_FALSE(applications.isRunning(file));
    {
        BackgroundProcess running({(bin / "scrivlet-test").string(), "60"}, {});
        ASSERT_TRUE(running.started());
        EXPECT_TRUE(eventually([&] { return applications.isRunning(file); }, 5s));
        // Another program, even a copy of the same one, is not this application.
        fs::copy_file("/bin/sleep", bin / "other-test");
        EXPECT_FALSE(applications.isRunning(entry("Exec=other-test 60\n", "local.other.app")));
    }
    EXPECT_TRUE(eventually([&] { return !applications.isRunning(file); }, 5s));
}

TEST_F(DesktopApplicationsTest, OpenStartsTheEntrysProgram) {
    const fs::path marker = dir / "started";
    writeText(bin / "scrivlet-start", "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    fs::permissions(bin / "scrivlet-start", fs::perms::owner_all);
    const auto file = entry("Exec=scrivlet-start\n");
    applications.open(file);
    EXPECT_TRUE(eventually([&] { return fs::exists(marker); }, 10s));
}

TEST(DBusNotifications, ANameBecomesASignalOfItsInterfaceAtItsPath) {
    PrivateBus bus;
    ASSERT_TRUE(bus.started()) << "dbus-daemon is needed";
    QDBusConnection listener = bus.connect("listener");
    SignalLog log;
    ASSERT_TRUE(listener.connect(QString(), QString(), "local.scrivlet", "capture", &log,
                                 SLOT(received(QDBusMessage))));
    DBusNotifications notifications(bus.connect("poster"));
    for (const char* invalid : {"capture", ".capture", "local.1scrivlet.capture", "local.scrivlet.cap ture"})
        notifications.post(invalid); // none makes valid D-Bus names: nothing is sent, nothing breaks
    notifications.post("local.scrivlet.capture");
    ASSERT_TRUE(spinUntil([&] { return !log.seen.isEmpty(); }));
    // A ping's answer comes after any signal sent before it, so nothing else is still on its way.
    listener.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus.Peer", "Ping"));
    spinUntil([] { return true; });
    EXPECT_EQ(log.seen, QStringList{"/local/scrivlet local.scrivlet capture"});
}

#include "DesktopApplicationsTest.moc"
