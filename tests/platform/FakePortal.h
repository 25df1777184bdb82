#pragma once
#include "support/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <memory>

// The desktop portal as far as requests that ask the user go: every method call makes the request
// object its token names and is answered on it the way the test says. Put on a private bus under
// the portal's name with start().
class FakePortal : public QDBusVirtualObject {
public:
    static inline const QString name = "org.freedesktop.portal.Desktop";
    static inline const QString path = "/org/freedesktop/portal/desktop";
    enum class Reply { respond, acceptOnly, silent };

    Reply reply = Reply::respond;
    uint code = 0;
    QVariantMap results;
    QStringList calls;  // "interface.method"
    QStringList tokens; // the token of each call
    QStringList closed; // request paths the caller asked to close

    bool start(PrivateBus& bus) {
        bus_ = std::make_unique<QDBusConnection>(bus.connect("portal"));
        return bus_->registerVirtualObject(path, this, QDBusConnection::SubPath) &&
               bus_->registerService(name);
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override {
        if (m.interface() == "org.freedesktop.portal.Request" && m.member() == "Close") {
            closed << m.path();
            bus_->send(m.createReply());
            return true;
        }
        if (m.path() != path || m.arguments().isEmpty()) return false;
        calls << m.interface() + "." + m.member();
        const QString token = qdbus_cast<QVariantMap>(m.arguments().last()).value("handle_token").toString();
        tokens << token;
        if (reply == Reply::silent) return true;
        const QString request = path + "/request/" + m.service().mid(1).replace('.', '_') + "/" + token;
        bus_->send(m.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        if (reply == Reply::respond) {
            QDBusMessage response =
                QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
            response << code << results;
            bus_->send(response);
        }
        return true;
    }

private:
    std::unique_ptr<QDBusConnection> bus_;
};

// Answers once every reply to `client` that came before has been handled: replies come back in
// order, and are handled in the order they came.
inline bool settled(QDBusConnection& client) {
    QDBusMessage ping = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                       "org.freedesktop.DBus.Peer", "Ping");
    auto answered = std::make_shared<bool>(false);
    auto* watcher = new QDBusPendingCallWatcher(client.asyncCall(ping));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [answered](QDBusPendingCallWatcher* w) {
        *answered = true;
        w->deleteLater();
    });
    return spinUntil([answered] { return *answered; });
}
