#pragma once
#include "core/ColorSampler.h"
#include "core/MainQueue.h"

#include <memory>

class QImage;
class QPoint;

// Our own colour sampler for X11 sessions without a portal: a picture of every screen is taken when
// sampling starts, and a borderless window over each screen shows it with a magnifying loupe (the
// pixel grid around the pointer and the code of the pixel under it). A left click picks that pixel's
// colour, Escape or a right click cancels. The windows hold the pointer and the keyboard while they
// show, and are gone, with those grabs, as soon as the sampling ends or this object goes (the X
// server drops both by itself when the process dies). Main thread only. Owned through std::shared_ptr
// (see create()): the delayed start and the answer hold it weakly.
class ScreenColorSampler : public ColorSampler, public std::enable_shared_from_this<ScreenColorSampler> {
public:
    // How long to wait before the screens are pictured, so that a notch that is closing is out of
    // them: its window takes its collapsed frame 0.55 s after the close starts.
    static constexpr double settleDelay = 0.8;

    static std::shared_ptr<ScreenColorSampler> create();
    ~ScreenColorSampler() override;

    void show(std::function<void(std::optional<RGBColor>)> answer) override;
    // Ends a sampling under way without answering.
    void dismiss();
    // Whether the sampler windows show and hold the pointer and the keyboard.
    bool holdsInput() const;

    class Session;
    class Window;

private:
    ScreenColorSampler();

    std::shared_ptr<Session> session_;
    Cancellable pending_;
};
