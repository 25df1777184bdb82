/*
 * Turns a dotted name into an argument-less D-Bus signal and sends it only when the interface,
 * member and object path made from it are all valid.
 */
#include "DBusNotifications.h"

#include <QDBusMessage>
#include <QRegularExpression>

DBusNotifications::DBusNotifications(QDBusConnection bus) : bus_(std::move(bus)) {}

void DBusNotifications::post(const std::string& name) {
    const QString text = QString::fromStdString(name);
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // A name without a dot, or with its only dot first, has no interface and is not sent.
    if (dot <= 0) return;
    const QString interface = text.left(dot);
    const QString member = text.mid(dot + 1);
    // Words of letters, digits and underscores, not starting with a digit; two or more for an interface.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QStringList words = interface.split(QLatin1Char('.'));
    for (const QString& w : words)
        if (!word.match(w).hasMatch()) return;
    if (words.size() < 2 || !word.match(member).hasMatch()) return;
    // For example, "a.b.c" gives interface a.b, member c and path /a/b.
    const QString path = QLatin1Char('/') + words.join(QLatin1Char('/'));
    bus_.send(QDBusMessage::createSignal(path, interface, member));
}
