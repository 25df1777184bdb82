#include "NotchPlacement.h"

#include "NotchFrames.h"
#include "ShellNotifications.h"
#include "core/Defaults.h"
#include "core/MainQueue.h"
#include "core/NotificationCenter.h"
#include "core/Settings.h"

#include <cstdlib>

namespace {
// The close plays for about this long before the panel shrinks to the collapsed frame.
constexpr double refitDelay = 0.55;

std::optional<std::string> shapeVariable() {
    if (const char* v = std::getenv("QUILLABY_SHAPE")) return std::string(v);
    return std::nullopt;
}
} // namespace

std::shared_ptr<NotchPlacement> NotchPlacement::create(std::shared_ptr<NotchModel> model,
                                                       const Screens& screens) {
    return std::shared_ptr<NotchPlacement>(new NotchPlacement(std::move(model), screens));
}

NotchPlacement::NotchPlacement(std::shared_ptr<NotchModel> model, const Screens& screens)
    : model_(std::move(model)), screens_(screens) {}

void NotchPlacement::measureNotch() {
    // Read at every measurement: the settings page changes it and then asks for a new one.
    const ScreenShape shape = screenShape(shapeVariable(), settings::number(settings::screenShape));
    auto measured = ::measureNotch(screens_.all(), screens_.mainIndex(), shape);
    if (!measured) return;
    notchRect_ = measured->notchRect;
    withAnimation(std::nullopt, [&] { model_->island.set(measured->island); });
    model_->notch = {notchRect_.width, notchRect_.height};
}

ScreenRect NotchPlacement::collapsedFrame() const {
    return notch_frames::collapsed(notchRect_, island(), playing_, timing_);
}

ScreenRect NotchPlacement::tagFrame() const {
    return notch_frames::tag(notchRect_, playing_, timing_);
}

ScreenRect NotchPlacement::openShape() const {
    return notch_frames::openShape(notchRect_, island());
}

void NotchPlacement::layout() {
    if (!window_) return;
    if (model_->expanded()) {
        const ScreenRect frame = notch_frames::openPanel(notchRect_, island());
        if (window_->frame() != frame) window_->setFrame(frame);
        return;
    }
    // A closed notch keeps no text field in use.
    if (window_->isKey()) window_->resignKey();
    // The close animates inside the open frame; shrinking now would cut it off.
    std::weak_ptr<NotchPlacement> weak = weak_from_this();
    MainQueue::shared().after(refitDelay, [weak] {
        if (auto self = weak.lock()) self->refitCollapsed();
    });
}

void NotchPlacement::refitCollapsed() {
    if (!window_ || model_->expanded()) return;
    const ScreenRect frame = collapsedFrame();
    if (window_->frame() != frame) window_->setFrame(frame);
}

void NotchPlacement::setPlaying(bool playing) {
    if (playing == playing_) return;
    playing_ = playing;
    refitSoon();
}

void NotchPlacement::setTiming(bool timing) {
    if (timing == timing_) return;
    timing_ = timing;
    refitSoon();
}

void NotchPlacement::refitSoon() {
    std::weak_ptr<NotchPlacement> weak = weak_from_this();
    MainQueue::shared().post([weak] {
        if (auto self = weak.lock()) self->refitCollapsed();
    });
}

Subscription NotchPlacement::observeScreenChanges() {
    std::weak_ptr<NotchPlacement> weak = weak_from_this();
    return NotificationCenter::shared().observe(notchScreenParametersChanged, [weak] {
        MainQueue::shared().post([weak] {
            auto self = weak.lock();
            if (!self) return;
            self->measureNotch();
            self->layout();
        });
    });
}
