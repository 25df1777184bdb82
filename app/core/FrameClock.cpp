#include "FrameClock.h"

#include <algorithm>

FrameClock::~FrameClock() {
    timer_.cancel();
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
}
