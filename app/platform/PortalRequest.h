#pragma once
#include "core/MainQueue.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

// How a desktop portal call that asks the user ended.
struct PortalResponse {
    enum class Kind {
        answered, // the portal answered: `code` 0 success (with `results`), 1 cancelled, 2 failed
        failed,   // no portal took the call (none runs, or it lacks that interface) or it refused it
        timedOut, // the portal took too long to accept the call, or then to answer it
    };
    Kind kind = Kind::failed;
    uint code = 2;
    QVariantMap results;
};

// One call to a method of the desktop portal (org.freedesktop.portal.Desktop) that answers through
// a request object: the call names the request with a token of its own, and the portal's Response
// signal on it ends the request. Only the portal itself can end it. Main thread only.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(const PortalResponse&)>;

    // Calls `method` of `interface` with `arguments` followed by `options` (a "handle_token" is added)
    // and answers once, on the main thread; `acceptLimit` and `answerLimit` bound the two waits (in
    // seconds, on the main queue). Dropping the last reference ends the request without an answer.
    static std::shared_ptr<PortalRequest> send(QDBusConnection bus, const QString& interface,
                                               const QString& method, QVariantList arguments,
                                               QVariantMap options, double acceptLimit, double answerLimit,
                                               Answer answer);
    ~PortalRequest() override;

    // Asks the portal to close its dialog while the request is open; the answer is left as it is.
    void close();
    bool finished() const { return !answer_; }

public slots:
    void response(uint code, const QVariantMap& results);

private:
    PortalRequest(QDBusConnection bus, Answer answer);
    void listen(const QString& path);
    void stopListening();
    void finish(const PortalResponse& response);
    void timeOut();

    QDBusConnection bus_;
    Answer answer_;
    QString path_;
    Cancellable limit_;
};
