#include "PointerTick.h"

#include "NotchFrames.h"
#include "core/FrameClock.h"
#include "core/Settings.h"

namespace {
// The closed notch opens on this tick of a row of ticks that find the pointer resting on it.
constexpr int hoverTicksThatOpen = 3;
// A file drag released elsewhere closes the drop page this long after the release.
constexpr double dropPageCloseDelay = 0.25;
constexpr int clipboardPollEvery = 10;
} // namespace

std::shared_ptr<PointerTick> PointerTick::create(std::shared_ptr<NotchModel> model,
                                                 std::shared_ptr<NotchPlacement> placement, Pointer& pointer,
                                                 DragPasteboard& drags, NotchWindow& window) {
    return std::shared_ptr<PointerTick>(
        new PointerTick(std::move(model), std::move(placement), pointer, drags, window));
}

PointerTick::PointerTick(std::shared_ptr<NotchModel> model, std::shared_ptr<NotchPlacement> placement,
                         Pointer& pointer, DragPasteboard& drags, NotchWindow& window)
    : model_(std::move(model)), placement_(std::move(placement)), pointer_(pointer), drags_(drags),
      window_(window) {}

Cancellable PointerTick::start() {
    std::weak_ptr<PointerTick> weak = weak_from_this();
    // Rides on the animation frames while they run: one wake-up for both.
    return MainQueue::shared().frameClock().every(interval, [weak] {
        if (auto self = weak.lock()) self->tick();
    });
}

void PointerTick::tick() {
    if (++ticks_ % clipboardPollEvery == 0 && pollClipboard) pollClipboard();

    const PointerState state = pointer_.read();
    const bool down = state.leftButtonDown;
    // A tap that begins and ends between two ticks is a new press too.
    const bool newPress = (down && !wasDown_) || state.pressed;
    trackDrag(down);
    wasDown_ = down;

    const ScreenRect& notch = placement_->notchRect();
    const bool island = placement_->island();
    const ScreenRect hot = notch_frames::hotArea(notch, island, placement_->playing(), placement_->timing());
    const ScreenPoint p = state.location;

    if (model_->expanded()) {
        // Over the island the small tag above the open shape counts as inside too.
        const bool inside = notch_frames::openArea(notch, island).contains(p) || (island && hot.contains(p));
        setOverOpenNotch(inside);
        if (!inside) {
            if (pinnedOpen_) return;
            closeWhenOutside();
            return;
        }
        outsideSince_.reset();
        return;
    }
    setOverOpenNotch(false);
    if (settings::flag(settings::openOnClick)) {
        // Only a press that starts on the notch opens it, not moving onto it with the button down.
        if (newPress && hot.contains(p)) {
            hoverTicks_ = 0;
            model_->expand(model_->startMode());
        }
    } else if (down) {
        hoverTicks_ = 0;
    } else if (hot.contains(p)) {
        if (++hoverTicks_ >= hoverTicksThatOpen) {
            hoverTicks_ = 0;
            model_->expand(model_->startMode());
        }
    } else {
        hoverTicks_ = 0;
    }
    outsideSince_.reset();
}

void PointerTick::pointerEntered() {
    // The next tick must not take a pointer read from before the move for the truth.
    pointer_.moved();
    if (model_->expanded()) setOverOpenNotch(true);
}

void PointerTick::setOverOpenNotch(bool over) {
    if (over == overOpenNotch_) return;
    overOpenNotch_ = over;
    if (overOpenNotchChanged) overOpenNotchChanged(over);
}

void PointerTick::trackDrag(bool down) {
    const long count = drags_.changeCount();
    if (down) {
        // A drag can start within the same 50 ms as the press, so the count to compare with is the
        // last one seen while the button was still up.
        if (!wasDown_) dragCountAtDown_ = countWhileUp_.value_or(count);
        if (fileDrag_) return;
        if (count == dragCountAtDown_) return;
        // Each drag is examined once: one that holds no file, or that starts while a page must not
        // be replaced, is only counted.
        dragCountAtDown_ = count;
        if (drags_.holdsFileURLs() && !model_->isBusy()) {
            fileDrag_ = true;
            model_->expand(NotchModel::Mode::drop());
            placement_->layout();
        }
        return;
    }
    countWhileUp_ = count;
    if (!fileDrag_) return;
    fileDrag_ = false;
    // A drop on the notch changes the page, so only a drag released elsewhere closes it.
    std::weak_ptr<PointerTick> weak = weak_from_this();
    MainQueue::shared().after(dropPageCloseDelay, [weak] {
        auto self = weak.lock();
        if (!self || self->model_->mode() != NotchModel::Mode::drop()) return;
        self->model_->collapse();
        self->placement_->layout();
    });
}

void PointerTick::closeWhenOutside() {
    const double now = MainQueue::shared().now();
    if (!outsideSince_) outsideSince_ = now;
    const double e = now - *outsideSince_;

    using C = NotchModel::Mode::Case;
    const NotchModel::Mode& mode = model_->mode();
    bool close = false;
    switch (mode.kind()) {
    case C::done:
    case C::failed:
        close = e > 6;
        break;
    case C::app:
        if (*mode.appID() == AppID::home) {
            close = e > 0.2;
            break;
        }
        [[fallthrough]];
    case C::settings:
    case C::arrange:
    case C::more:
        // A text field in use keeps its page open.
        close = e > 0.8 && !window_.isKey();
        break;
    case C::working:
    case C::drop:
    case C::actions:
        break;
    }
    if (!close) return;
    model_->collapse();
    placement_->layout();
}
