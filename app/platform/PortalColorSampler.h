#pragma once
#include "core/ColorSampler.h"
#include "core/MainQueue.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// The desktop portal's colour picker (org.freedesktop.portal.Screenshot, PickColor) on the session
// bus: the one way to sample the screen that works on GNOME and KDE, Wayland sessions included. The
// portal shows its own picker and answers through a request object. Main thread only.
class PortalColorSampler {
public:
    enum class Outcome {
        picked,      // with the colour
        cancelled,   // the user cancelled, or the portal took too long
        unavailable, // no portal answers the call, or it failed: another sampler may take over
    };
    using Answer = std::function<void(Outcome, std::optional<RGBColor>)>;

    // How long the portal may take to accept the call, and then to report the user's choice.
    static constexpr double acceptLimit = 10;
    static constexpr double choiceLimit = 120;

    explicit PortalColorSampler(QDBusConnection bus = QDBusConnection::sessionBus());
    ~PortalColorSampler();
    PortalColorSampler(const PortalColorSampler&) = delete;
    PortalColorSampler& operator=(const PortalColorSampler&) = delete;

    // Asks the portal for a colour; `answer` runs once, on the main thread. A new pick ends the one
    // under way (its answer never comes) and closes the portal's dialog for it.
    void pick(Answer answer);

    class Request;

private:
    QDBusConnection bus_;
    std::shared_ptr<Request> request_;
    unsigned serial_ = 0;
};

// One PickColor call and the Response signal that ends it.
class PortalColorSampler::Request : public QObject {
    Q_OBJECT
public:
    Request(QDBusConnection bus, Answer answer);
    ~Request() override;
    // Listens on `path` for the response (again when the portal names another request object).
    void listen(const QString& path);
    // Ends the request with this outcome, once; later calls do nothing.
    void finish(Outcome outcome, std::optional<RGBColor> color = std::nullopt);
    // Asks the portal to close its dialog, when the request is still open; the answer is left as it is.
    void close();
    bool finished() const { return !answer_; }
    Cancellable limit;

public slots:
    void response(uint code, const QVariantMap& results);

private:
    void stopListening();
    QDBusConnection bus_;
    Answer answer_;
    QString path_;
};
