#include "PrivateBus.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <csignal>
#include <system_error>

PrivateBus::PrivateBus() {
    if (!dir_.isValid()) return;
    QFile config(dir_.filePath("bus.conf"));
    if (!config.open(QIODevice::WriteOnly)) return;
    config.write(QString(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                     .arg(dir_.filePath("bus"))
                     .toUtf8());
    config.close();
    try {
        daemon_.emplace(ChildProcess::start(
            {.program = "dbus-daemon",
             .arguments = {"--config-file=" + config.fileName().toStdString(), "--nofork", "--print-address"},
             .output = Stream::pipe}));
    } catch (const std::system_error&) {
        return;
    }
    address_ =
        QString::fromStdString(testing_support::firstLine(*daemon_, std::chrono::seconds(30))).trimmed();
}

PrivateBus::~PrivateBus() {
    for (const QString& name : names_)
        QDBusConnection::disconnectFromBus(name);
    if (daemon_) {
        daemon_->signal(SIGTERM);
        daemon_->wait();
    }
}

QDBusConnection PrivateBus::connect(const QString& name) {
    names_.push_back(name);
    return QDBusConnection::connectToBus(address_, name);
}

bool spinUntil(const std::function<bool()>& done) {
    QDeadlineTimer limit(10000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
