#pragma once
#include "PortalRequest.h"
#include "core/ColorSampler.h"

#include <QDBusConnection>
#include <functional>
#include <memory>
#include <optional>

// The desktop portal's colour picker (org.freedesktop.portal.Screenshot, PickColor) on the session
// bus: the one way to sample the screen that works on GNOME and KDE, Wayland sessions included. The
// portal shows its own picker. Main thread only.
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

private:
    QDBusConnection bus_;
    std::shared_ptr<PortalRequest> request_;
};
