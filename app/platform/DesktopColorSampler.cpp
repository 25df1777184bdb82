#include "DesktopColorSampler.h"

#include <QGuiApplication>

DesktopColorSampler::DesktopColorSampler()
    : DesktopColorSampler(std::make_unique<PortalColorSampler>(),
                          QGuiApplication::platformName() == QLatin1String("xcb")
                              ? std::make_unique<ScreenColorSampler>()
                              : nullptr) {}

DesktopColorSampler::DesktopColorSampler(std::unique_ptr<PortalColorSampler> portal,
                                         std::unique_ptr<ScreenColorSampler> screen)
    : portal_(std::move(portal)), screen_(std::move(screen)) {}

void DesktopColorSampler::show(std::function<void(std::optional<RGBColor>)> answer) {
    if (screen_) screen_->dismiss();
    ScreenColorSampler* screen = screen_.get();
    portal_->pick([screen, answer](PortalColorSampler::Outcome outcome, std::optional<RGBColor> color) {
        if (outcome == PortalColorSampler::Outcome::unavailable && screen)
            screen->show(answer);
        else
            answer(color);
    });
}
