/*
 * Sends one desktop portal call and turns its outcome into at most one PortalResponse. `send`
 * first listens for the Response signal at the request path predicted from the bus's unique name
 * and a fresh token, arms the accept limit, then sends; when the call's reply arrives it listens
 * at the path the portal returned and swaps in the answer limit. A Response, a reply error, a
 * timeout or a disconnected bus all end in `finish`, which stops the timer and the signal and runs
 * the answer once. Callbacks hold only a weak pointer, so dropping the request silences them.
 */
#include "PortalRequest.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <atomic>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The request object the portal makes for a call with this token: its path is fixed by the caller's
// unique name, so the response can be listened for before the call is even sent.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    // A unique name such as ":1.42" becomes the path element "1_42".
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

PortalResponse ended(PortalResponse::Kind kind) {
    PortalResponse response;
    response.kind = kind;
    return response;
}

QString newToken() {
    // The process id and a counter that only grows give each call of this process a token, and so
    // a request path, of its own.
    static std::atomic<unsigned> serial = 0;
    return QStringLiteral("quillaby_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
}
} // namespace

PortalRequest::PortalRequest(QDBusConnection bus, Answer answer)
    : bus_(std::move(bus)), answer_(std::move(answer)) {}

PortalRequest::~PortalRequest() {
    limit_.cancel();
    stopListening();
}

std::shared_ptr<PortalRequest> PortalRequest::send(QDBusConnection bus, const QString& interface,
                                                   const QString& method, QVariantList arguments,
                                                   QVariantMap options, double acceptLimit,
                                                   double answerLimit, Answer answer) {
    std::shared_ptr<PortalRequest> request(new PortalRequest(bus, std::move(answer)));
    // With no bus the answer runs at once, before `send` returns.
    if (!bus.isConnected()) {
        request->finish(ended(PortalResponse::Kind::failed));
        return request;
    }
    const QString token = newToken();
    // Listening before sending keeps a Response that comes ahead of the call's reply from being
    // lost.
    request->listen(requestPath(bus, token));
    std::weak_ptr<PortalRequest> weak = request;
    // The portal may have to be started first; it accepts the call at once, and answers it later.
    request->limit_ = MainQueue::shared().after(acceptLimit, [weak] {
        if (auto r = weak.lock()) r->timeOut();
    });
    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, interface, method);
    call.setArguments(arguments << options);
    // The call's own timeout is the answer limit in milliseconds: 120 seconds gives 120000.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, int(answerLimit * 1000)));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [weak, answerLimit](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         auto r = weak.lock();
                         // A request that already timed out or was answered ignores a late reply.
                         if (!r || r->finished()) return;
                         QDBusPendingReply<QDBusObjectPath> reply = *w;
                         if (reply.isError()) {
                             r->finish(ended(PortalResponse::Kind::failed));
                             return;
                         }
                         // Older portals choose the request object's path themselves.
                         r->listen(reply.value().path());
                         r->limit_.cancel();
                         r->limit_ = MainQueue::shared().after(answerLimit, [weak] {
                             if (auto late = weak.lock()) late->timeOut();
                         });
                     });
    return request;
}

void PortalRequest::listen(const QString& path) {
    // The predicted path usually matches the returned one, and then the existing connection stays.
    if (path == path_) return;
    stopListening();
    path_ = path;
    bus_.connect(portalService, path_, requestInterface, QStringLiteral("Response"), this,
                 SLOT(response(uint, QVariantMap)));
}

void PortalRequest::stopListening() {
    if (path_.isEmpty()) return;
    bus_.disconnect(portalService, path_, requestInterface, QStringLiteral("Response"), this,
                    SLOT(response(uint, QVariantMap)));
}

void PortalRequest::response(uint code, const QVariantMap& results) {
    finish({PortalResponse::Kind::answered, code, results});
}

void PortalRequest::timeOut() {
    // Closing before finishing matters: `close` does nothing once `finished()` is true.
    close();
    finish(ended(PortalResponse::Kind::timedOut));
}

void PortalRequest::finish(const PortalResponse& response) {
    if (finished()) return;
    limit_.cancel();
    stopListening();
    // Moving the answer out first makes `finished()` true while it runs, so any further finish,
    // response or timeout is ignored.
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    answer(response);
}

void PortalRequest::close() {
    if (finished() || path_.isEmpty()) return;
    bus_.asyncCall(
        QDBusMessage::createMethodCall(portalService, path_, requestInterface, QStringLiteral("Close")));
}
