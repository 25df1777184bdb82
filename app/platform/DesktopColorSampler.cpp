/*
 * Picks a colour through the portal first and falls back to the X11 screen sampler, which is only
 * created when Qt runs on the xcb platform.
 */
#include "DesktopColorSampler.h"

#include <QGuiApplication>

DesktopColorSampler::DesktopColorSampler()
    : DesktopColorSampler(
          std::make_unique<PortalColorSampler>(),
          QGuiApplication::platformName() == QLatin1String("xcb") ? ScreenColorSampler::create() : nullptr) {}

DesktopColorSampler::DesktopColorSampler(std::unique_ptr<PortalColorSampler> portal,
                                         std::shared_ptr<ScreenColorSampler> screen)
    : portal_(std::move(portal)), screen_(std::move(screen)) {}

void DesktopColorSampler::show(std::function<void(std::optional<RGBColor>)> answer) {
    // Closes a screen sampler still showing from an earlier call before the portal is asked again.
    if (screen_) screen_->dismiss();
    // Held weakly so the pending callback does not keep the screen sampler alive.
    std::weak_ptr<ScreenColorSampler> weakScreen = screen_;
    portal_->pick([weakScreen, answer](PortalColorSampler::Outcome outcome, std::optional<RGBColor> color) {
        auto screen = weakScreen.lock();
        // Only an unavailable portal hands over to the screen; any other outcome answers with the
        // portal's colour, which may be none.
        if (outcome == PortalColorSampler::Outcome::unavailable && screen)
            screen->show(answer);
        else
            answer(color);
    });
}
