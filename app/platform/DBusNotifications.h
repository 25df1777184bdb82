#pragma once
#include "core/DistributedNotifications.h"

#include <QDBusConnection>

// Notifications as D-Bus signals on the session bus: the name's last dot-separated word is the
// member, the rest the interface, and the interface with dots as slashes the object path, so
// "local.scrivlet.capture" is the signal capture of interface local.scrivlet at /local/scrivlet. A
// name that does not make valid D-Bus names is not sent.
class DBusNotifications : public DistributedNotifications {
public:
    explicit DBusNotifications(QDBusConnection bus = QDBusConnection::sessionBus());
    void post(const std::string& name) override;

private:
    QDBusConnection bus_;
};
