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

void FrameClock::Client::request() {
    requested_ = true;
    if (auto clock = clock_.lock()) clock->start();
}

void FrameClock::Client::setPulling(bool on) {
    pulling_ = on;
    if (auto clock = clock_.lock(); clock && on) clock->start();
}

bool FrameClock::Client::clockTicking() const {
    auto clock = clock_.lock();
    return clock && clock->ticking();
}

void FrameClock::start() {
    if (ticking_) return;
    ticking_ = true;
    std::weak_ptr<FrameClock> weak = weak_from_this();
    timer_ = queue_.every(interval, [weak] {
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
    const bool wanted = std::any_of(clients_.begin(), clients_.end(), [](const std::weak_ptr<Client>& w) {
        auto c = w.lock();
        return c && (c->requested_ || c->pulling_);
    });
    if (wanted) return;
    ticking_ = false;
    timer_.cancel();
}
