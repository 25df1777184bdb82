#pragma once
#include "PortalColorSampler.h"
#include "ScreenColorSampler.h"
#include "core/ColorSampler.h"

#include <memory>

// The colour sampler of the desktop: the portal's picker first; where no portal answers (or it
// fails), our own sampler over the X11 screens; on any other display server nothing can be sampled
// and the answer is none. Main thread only.
class DesktopColorSampler : public ColorSampler {
public:
    DesktopColorSampler();
    DesktopColorSampler(std::unique_ptr<PortalColorSampler> portal,
                        std::shared_ptr<ScreenColorSampler> screen);

    void show(std::function<void(std::optional<RGBColor>)> answer) override;

private:
    std::unique_ptr<PortalColorSampler> portal_;
    std::shared_ptr<ScreenColorSampler> screen_;
};
