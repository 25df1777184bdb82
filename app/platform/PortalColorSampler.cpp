#include "PortalColorSampler.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <cmath>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The portal's answer "color", three doubles in a structure; none when it is anything else.
std::optional<RGBColor> colorOf(const QVariantMap& results) {
    const QVariant value = results.value(QStringLiteral("color"));
    if (!value.canConvert<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)")) return std::nullopt;
    RGBColor color;
    argument.beginStructure();
    argument >> color.red >> color.green >> color.blue;
    argument.endStructure();
    return color;
}

// The request object the portal makes for a call with this token: its path is fixed by the caller's
// unique name, so the response can be listened for before the call is even sent.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}
} // namespace

PortalColorSampler::PortalColorSampler(QDBusConnection bus) : bus_(std::move(bus)) {}

PortalColorSampler::~PortalColorSampler() {
    if (request_) request_->close();
}

void PortalColorSampler::pick(Answer answer) {
    if (request_) request_->close();
    request_.reset();
    if (!bus_.isConnected()) {
        answer(Outcome::unavailable, std::nullopt);
        return;
    }
    auto request = std::make_shared<Request>(bus_, std::move(answer));
    request_ = request;
    const QString token =
        QStringLiteral("quillaby_color_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial_);
    request->listen(requestPath(bus_, token));

    std::weak_ptr<Request> weak = request;
    // The portal may have to be started first; it answers the call at once, and the user's choice later.
    request->limit = MainQueue::shared().after(acceptLimit, [weak] {
        if (auto r = weak.lock()) {
            r->close();
            r->finish(Outcome::cancelled);
        }
    });
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, screenshotInterface,
                                                       QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, int(choiceLimit * 1000)));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [weak](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        auto r = weak.lock();
        if (!r || r->finished()) return;
        QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            // No portal, or one without a screenshot service, or one that failed the call: our own
            // sampler may still serve.
            r->finish(Outcome::unavailable);
            return;
        }
        // Older portals choose the request object's path themselves.
        r->listen(reply.value().path());
        r->limit.cancel();
        r->limit = MainQueue::shared().after(choiceLimit, [weak] {
            if (auto late = weak.lock()) {
                late->close();
                late->finish(Outcome::cancelled);
            }
        });
    });
}

PortalColorSampler::Request::Request(QDBusConnection bus, Answer answer)
    : bus_(std::move(bus)), answer_(std::move(answer)) {}

PortalColorSampler::Request::~Request() {
    limit.cancel();
    stopListening();
}

void PortalColorSampler::Request::listen(const QString& path) {
    if (path == path_) return;
    stopListening();
    path_ = path;
    // Only the portal itself may end the request.
    bus_.connect(portalService, path_, requestInterface, QStringLiteral("Response"), this,
                 SLOT(response(uint, QVariantMap)));
}

void PortalColorSampler::Request::stopListening() {
    if (path_.isEmpty()) return;
    bus_.disconnect(portalService, path_, requestInterface, QStringLiteral("Response"), this,
                    SLOT(response(uint, QVariantMap)));
    path_.clear();
}

void PortalColorSampler::Request::response(uint code, const QVariantMap& results) {
    if (finished()) return;
    switch (code) {
    case 0:
        if (auto color = colorOf(results)) {
            finish(Outcome::picked, color);
            return;
        }
        finish(Outcome::cancelled); // an answer without a usable colour counts as a cancel
        return;
    case 1:
        finish(Outcome::cancelled);
        return;
    default:
        finish(Outcome::unavailable);
        return;
    }
}

void PortalColorSampler::Request::finish(Outcome outcome, std::optional<RGBColor> color) {
    if (finished()) return;
    limit.cancel();
    stopListening();
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    answer(outcome, color);
}

void PortalColorSampler::Request::close() {
    if (finished() || path_.isEmpty()) return;
    bus_.asyncCall(
        QDBusMessage::createMethodCall(portalService, path_, requestInterface, QStringLiteral("Close")));
}
