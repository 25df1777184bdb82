#pragma once
#include "NotchMeasurement.h"
#include "NotchModel.h"
#include "NotchWindow.h"
#include "core/Screens.h"
#include "core/Subscription.h"

#include <memory>

// Where the notch is and which frame the panel takes in each state. Measures the notch onto the
// model (its size and the island flag), places the panel after every open and close, and refits the
// closed panel when the collapsed strip's width changes. Main thread only.
//
// Owned through std::shared_ptr (see create()): the deferred refit holds it weakly.
class NotchPlacement : public std::enable_shared_from_this<NotchPlacement> {
public:
    // `screens` must outlive the placement.
    static std::shared_ptr<NotchPlacement> create(std::shared_ptr<NotchModel> model, const Screens& screens);
    NotchPlacement(const NotchPlacement&) = delete;
    NotchPlacement& operator=(const NotchPlacement&) = delete;

    // The panel to place; until one is attached, layout() and refitCollapsed() do nothing. It must
    // outlive the placement or be detached with nullptr.
    void attach(NotchWindow* window) { window_ = window; }

    // Measures the notch on the current screens with the current shape choice (QUILLABY_SHAPE, then
    // the "screenShape" setting) and stores it here and on the model. Without any screen the last
    // measurement stays.
    void measureNotch();
    // The measured notch or band; all zero before the first measurement.
    const ScreenRect& notchRect() const { return notchRect_; }
    bool island() const { return model_->island(); }

    ScreenRect collapsedFrame() const;
    ScreenRect tagFrame() const;
    // The open shape's rectangle, below the top strip included.
    ScreenRect openShape() const;

    // Open: the panel takes the open frame at once (an equal frame is left alone). Closed: the panel
    // gives up the keyboard and shrinks to the collapsed frame 0.55 s later, if still closed then.
    void layout();
    // While closed, gives the panel the collapsed frame when it has another.
    void refitCollapsed();

    // The two states the collapsed strip widens for. A change refits the closed panel on the next
    // turn of the main queue; while open, nothing moves until the next close.
    void setPlaying(bool playing);
    void setTiming(bool timing);
    bool playing() const { return playing_; }
    bool timing() const { return timing_; }

    // Measures again and lays out on every notchScreenParametersChanged, on the next turn of the
    // main queue. Observes until the returned token is dropped.
    Subscription observeScreenChanges();

private:
    NotchPlacement(std::shared_ptr<NotchModel> model, const Screens& screens);
    void refitSoon();

    std::shared_ptr<NotchModel> model_;
    const Screens& screens_;
    NotchWindow* window_ = nullptr;
    ScreenRect notchRect_;
    bool playing_ = false;
    bool timing_ = false;
};
