#include "FrameClock.h"

#include <algorithm>

FrameClock::~FrameClock() {
    timer_.cancel();
    for (const auto& p : pollers_)
        p->timer.cancel();
}

Cancellable FrameClock::every(double seconds, std::function<void()> block) {
    auto poller = std::make_shared<Poller>();
    poller->period = seconds;
    poller->due = queue_.now() + seconds;
    poller->block = std::move(block);
    poller->handle = Cancellable(std::make_shared<std::atomic<bool>>(false));
    pollers_.push_back(poller);
    if (!ticking_) timePoller(poller);
    return poller->handle;
}

void FrameClock::timePoller(const std::shared_ptr<Poller>& poller) {
    // Its next run where it is due, then every period on one repeating timer.
    std::weak_ptr<FrameClock> weak = weak_from_this();
    std::weak_ptr<Poller> weakPoller = poller;
    auto run = [weak, weakPoller] {
        auto clock = weak.lock();
        auto p = weakPoller.lock();
        if (!clock || !p) return;
        if (p->handle.isCancelled()) return p->timer.cancel();
        p->due = clock->queue_.now() + p->period;
        p->block();
    };
    poller->timer = queue_.after(std::max(0.0, poller->due - queue_.now()), [weak, weakPoller, run] {
        auto clock = weak.lock();
        auto p = weakPoller.lock();
        if (!clock || !p || p->handle.isCancelled()) return;
        p->timer = clock->queue_.every(p->period, run);
        run();
    });
}

void FrameClock::runPollers() {
    // A tick comes up to a frame after the due time; one a hair early (sums of frame intervals) counts.
    constexpr double early = 1e-4;
    const double now = queue_.now();
    std::erase_if(pollers_, [](const std::shared_ptr<Poller>& p) { return p->handle.isCancelled(); });
    // By index: a poller may start another.
    for (std::size_t i = 0; i < pollers_.size(); ++i) {
        const std::shared_ptr<Poller> p = pollers_[i];
        if (p->handle.isCancelled() || now + early < p->due) continue;
        p->due += p->period;
        if (p->due <= now) p->due = now + p->period; // the clock fell behind: no catching up
        p->block();
    }
}

std::shared_ptr<FrameClock::Client> FrameClock::join(std::function<void()> frame) {
    auto client = std::make_shared<Client>();
    client->clock_ = weak_from_this();
    client->frame_ = std::move(frame);
    clients_.push_back(client);
    return client;
}

void FrameClock::Client::request(int rate) {
    // Two requests before one tick: the frame needs the higher rate.
    requestedRate_ = requested_ ? std::max(requestedRate_, rate) : rate;
    requested_ = true;
    if (auto clock = clock_.lock()) clock->start(rate);
}

void FrameClock::Client::setPulling(bool on, int rate) {
    pulling_ = on;
    pullingRate_ = rate;
    if (auto clock = clock_.lock(); clock && on) clock->start(rate);
}

bool FrameClock::Client::clockTicking() const {
    auto clock = clock_.lock();
    return clock && clock->ticking();
}

void FrameClock::start(int rate) {
    if (ticking_ && rate <= rate_) return;
    runAt(rate > 0 ? rate : fullRate);
}

void FrameClock::runAt(int rate) {
    if (ticking_ && rate == rate_) return;
    timer_.cancel();
    if (!ticking_)
        for (const auto& p : pollers_) {
            // The ticks run the pollers from now on. One with a repeating timer of its own takes up
            // its due time from there.
            p->timer.cancel();
            if (p->due <= queue_.now()) p->due = queue_.now() + p->period;
        }
    ticking_ = true;
    rate_ = rate;
    std::weak_ptr<FrameClock> weak = weak_from_this();
    timer_ = queue_.every(1.0 / rate, [weak] {
        if (auto clock = weak.lock()) clock->tick();
    });
}

void FrameClock::tick() {
    auto self = shared_from_this(); // a frame may let go of the queue, and with it this clock
    // By index: a frame may make new clients, which then wait for the next tick.
    const std::size_t count = clients_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (auto c = clients_[i].lock(); c && c->pulling_) {
            c->requested_ = false;
            c->frame_();
        }
    runPollers();
    for (std::size_t i = 0; i < count; ++i)
        if (auto c = clients_[i].lock(); c && c->requested_) {
            c->requested_ = false;
            c->frame_();
        }
    std::erase_if(clients_, [](const std::weak_ptr<Client>& c) { return c.expired(); });
    // The next ticks come at the highest rate still asked for; a rate of 0 keeps the current one.
    bool wanted = false;
    int rate = 0;
    for (const auto& w : clients_)
        if (auto c = w.lock()) {
            if (c->requested_) rate = std::max(rate, c->requestedRate_);
            if (c->pulling_) rate = std::max(rate, c->pullingRate_);
            wanted = wanted || c->requested_ || c->pulling_;
        }
    if (wanted) return runAt(rate > 0 ? rate : rate_);
    ticking_ = false;
    timer_.cancel();
    for (const auto& p : pollers_)
        if (!p->handle.isCancelled()) timePoller(p);
}
