#include "TimerStore.h"

#include <cmath>
#include <cstdio>

std::shared_ptr<TimerStore> TimerStore::create() {
    return std::shared_ptr<TimerStore>(new TimerStore());
}

TimerStore::TimerStore() = default;

TimerStore::~TimerStore() {
    // The ticker would find the store gone, but would go on turning for nothing.
    ticker_.cancel();
}

std::string TimerStore::label() const {
    return label(remaining());
}

std::string TimerStore::label(double seconds) {
    const double up = std::ceil(seconds);
    // Below one second, and anything that is not a number, reads 0:00; the cap only keeps the
    // conversion defined for lengths no one can choose.
    const long long s = up >= 1 ? static_cast<long long>(std::fmin(up, 1e15)) : 0;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

void TimerStore::start() {
    if (!(remaining() > 0)) remaining.set(minutes() * 60.0);
    finished.set(false);
    MainQueue& queue = MainQueue::shared();
    end_ = queue.now() + remaining();
    running.set(true);
    ticker_.cancel();
    ticking_ = true;
    ticker_ = queue.every(tickInterval, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->tick();
    });
}

void TimerStore::pause() {
    stopTicking();
}

void TimerStore::toggle() {
    if (running())
        stopTicking();
    else
        start();
}

void TimerStore::choose(int m) {
    stopTicking();
    minutes.set(m);
    remaining.set(m * 60.0);
    finished.set(false);
}

void TimerStore::reset() {
    stopTicking();
    remaining.set(minutes() * 60.0);
    finished.set(false);
}

void TimerStore::tick() {
    if (!end_ || !ticking_) return;
    const double left = *end_ - MainQueue::shared().now();
    if (!(left > 0)) {
        stopTicking();
        remaining.set(0);
        finished.set(true);
        if (onFinish) onFinish();
        return;
    }
    // Published only when the shown second changes.
    if (std::ceil(left) != std::ceil(remaining())) remaining.set(left);
}

void TimerStore::stopTicking() {
    ticker_.cancel();
    ticker_ = {};
    ticking_ = false;
    running.force(false);
}
