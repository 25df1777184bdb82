/*
 * Finds the role of the focused accessible element of a process over the AT-SPI2 accessibility
 * bus. read gets the bus address, opens a private connection to that bus, finds the application
 * whose connection belongs to the process, and walks its tree breadth first until an element
 * reports the focused state. One deadline bounds every D-Bus call, and elementLimit bounds the
 * walk. roleFor runs read on a detached thread and pairs it with a timer on the main queue, so
 * that `done` gets exactly one answer.
 */
#include "AccessibleFocus.h"

#include "core/Detached.h"
#include "core/MainQueue.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QUuid>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <memory>
#include <utility>

namespace {
using Clock = std::chrono::steady_clock;

// stateFocused and stateShowing are bit positions in the first word of an element's state set,
// tested as 1u shifted by them.
constexpr const char* accessible = "org.a11y.atspi.Accessible";
constexpr int stateFocused = 12;
constexpr int stateShowing = 25;

struct Node {
    QString service;
    QString path;
};

// A bounded call: none when it fails or the time is up.
std::optional<QDBusMessage> call(QDBusConnection& bus, const QString& service, const QString& path,
                                 const QString& interface, const QString& method, Clock::time_point deadline,
                                 const QVariantList& args = {}) {
    // The time left until the shared deadline becomes this call's own time-out, so 300 ms left
    // gives a 300 ms call; once the deadline is past, no call is made.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    QDBusMessage reply = bus.call(message, QDBus::Block, static_cast<int>(left));
    // Error replies and replies without arguments both give none, so callers can take
    // arguments().front() without checking.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply;
}

std::vector<Node> children(QDBusConnection& bus, const Node& node, Clock::time_point deadline) {
    std::vector<Node> nodes;
    auto reply = call(bus, node.service, node.path, accessible, "GetChildren", deadline);
    if (!reply) return nodes;
    // The reply holds an array of (service, object path) structures; any other shape gives no
    // children.
    const QDBusArgument list = reply->arguments().front().value<QDBusArgument>();
    if (list.currentType() != QDBusArgument::ArrayType) return nodes;
    list.beginArray();
    while (!list.atEnd()) {
        QString service;
        QDBusObjectPath path;
        list.beginStructure();
        list >> service >> path;
        list.endStructure();
        nodes.push_back({service, path.path()});
    }
    list.endArray();
    return nodes;
}

// The first word of the element's state set; none when it cannot be read.
std::optional<quint32> states(QDBusConnection& bus, const Node& node, Clock::time_point deadline) {
    auto reply = call(bus, node.service, node.path, accessible, "GetState", deadline);
    if (!reply) return std::nullopt;
    const QDBusArgument words = reply->arguments().front().value<QDBusArgument>();
    if (words.currentType() != QDBusArgument::ArrayType) return std::nullopt;
    // Only the first word is kept, but the loop reads the whole array so that endArray finds it
    // consumed.
    std::optional<quint32> first;
    words.beginArray();
    while (!words.atEnd()) {
        quint32 word = 0;
        words >> word;
        if (!first) first = word;
    }
    words.endArray();
    return first;
}

std::optional<QString> busAddress(Clock::time_point deadline) {
    // The environment variable takes precedence; when it is set but empty, the session bus is
    // asked instead.
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address && *address) return QString(address);
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) return std::nullopt;
    // The accessibility bus's address comes from org.a11y.Bus on the session bus, under the same
    // deadline.
    auto reply = call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", deadline);
    if (!reply) return std::nullopt;
    QString address = reply->arguments().front().toString();
    if (address.isEmpty()) return std::nullopt;
    return address;
}
} // namespace

std::string AccessibleFocus::typingRole(std::string_view atspiRole) {
    // Every role outside these four is returned as the AT-SPI name itself.
    if (atspiRole == "entry" || atspiRole == "password text") return "AXTextField";
    if (atspiRole == "text") return "AXTextArea";
    if (atspiRole == "combo box") return "AXComboBox";
    return std::string(atspiRole);
}

std::optional<std::string> AccessibleFocus::read(int pid, std::chrono::milliseconds within) {
    // The address lookup, the application search and the walk all share this one deadline, so
    // together they stay within `within`.
    const auto deadline = Clock::now() + within;
    auto address = busAddress(deadline);
    if (!address) return std::nullopt;
    // A fresh unique name makes connectToBus open a new connection rather than return one already
    // open under that name, and lets disconnectFromBus close exactly this one.
    const QString name = "quillaby-a11y-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<std::string> role;
    {
        // The scope ends this QDBusConnection object before the named connection is dropped below.
        QDBusConnection bus = QDBusConnection::connectToBus(*address, name);
        if (bus.isConnected()) {
            // The application whose connection belongs to the process.
            std::optional<Node> app;
            // The registry root's children are the applications; each one's bus service is matched
            // to a process through the bus daemon, and the first match wins.
            for (const Node& candidate :
                 children(bus, {"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"}, deadline)) {
                auto owner =
                    call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "GetConnectionUnixProcessID", deadline, {candidate.service});
                // With no matching application the queue stays empty and the result is none.
                if (owner && owner->arguments().front().toUInt() == static_cast<quint32>(pid)) {
                    app = candidate;
                    break;
                }
            }
            // Breadth first through what shows, until the focused element.
            std::deque<Node> queue;
            if (app) queue.push_back(*app);
            int visited = 0;
            // The walk stops on an empty queue, after elementLimit popped nodes (the application
            // counts as one), or at the deadline.
            while (!queue.empty() && visited < elementLimit && Clock::now() < deadline) {
                Node node = std::move(queue.front());
                queue.pop_front();
                // Only the first node popped, the application, skips the state check; its children
                // are queued straight away.
                if (visited++ > 0) { // the application itself is no element to type into
                    auto word = states(bus, node, deadline);
                    // An element whose state cannot be read is dropped together with everything
                    // below it.
                    if (!word) continue;
                    // The walk ends at the first focused element, even when GetRoleName fails, in
                    // which case the role stays none.
                    if (*word & (1u << stateFocused)) {
                        if (auto reply =
                                call(bus, node.service, node.path, accessible, "GetRoleName", deadline))
                            role = typingRole(reply->arguments().front().toString().toStdString());
                        break;
                    }
                    // A subtree whose root is not showing is not searched.
                    if (!(*word & (1u << stateShowing))) continue;
                }
                for (Node& child : children(bus, node, deadline))
                    queue.push_back(std::move(child));
            }
        }
    }
    // Runs whether or not the connection succeeded, so the named connection never lingers.
    QDBusConnection::disconnectFromBus(name);
    return role;
}

void AccessibleFocus::roleFor(int pid, std::function<void(std::optional<std::string> role)> done) {
    // Both the timer and the thread call give; the exchange on `given` lets only the first of them
    // run `done`.
    struct Answer {
        std::atomic<bool> given{false};
        std::function<void(std::optional<std::string>)> done;
        void give(std::optional<std::string> role) {
            if (!given.exchange(true)) done(std::move(role));
        }
    };
    // Shared ownership keeps the answer alive for whichever of the timer and the thread finishes
    // last.
    auto answer = std::make_shared<Answer>();
    answer->done = std::move(done);
    // A walk that overruns its budget (a call stuck past its own time-out) answers "unknown" here.
    MainQueue::shared().after(std::chrono::duration<double>(budget).count() + 0.4,
                              [answer] { answer->give(std::nullopt); });
    // Without a thread the time limit above answers.
    startDetached([poster = MainQueue::shared().poster(), pid, answer] {
        // Uses the default budget; with 800 ms the timer fires at 0.8 + 0.4 = 1.2 seconds, which
        // leaves room for a call stuck past its own time-out.
        auto role = read(pid);
        // The role is posted to the main queue, so `done` runs there whichever path answers.
        poster.post([answer, role = std::move(role)] { answer->give(role); });
    });
}
