#pragma once
#include "MainQueue.h"

#include <functional>
#include <memory>
#include <vector>

// The animation frames' one timer: a tick every 1/60 s on its main queue while anything needs frames,
// none otherwise. A tick first runs the pullers, which bring in once a frame what other threads made
// meanwhile (the sound levels), then the frames asked for since the last tick, so that what a puller
// brings in is drawn in the same tick. However many views move, the main thread wakes once a frame,
// and a tick allocates nothing. Main thread only.
class FrameClock : public std::enable_shared_from_this<FrameClock> {
public:
    static constexpr double interval = 1.0 / 60;

    // One user's place in the ticks; it leaves the clock when the last handle to it goes.
    class Client {
    public:
        // Runs the client's frame at the next tick, once.
        void request();
        // While on, runs it at every tick, before the frames that were only asked for.
        void setPulling(bool on);
        bool pulling() const { return pulling_; }
        // The clock is ticking: a frame asked for now runs within 1/60 s.
        bool clockTicking() const;

    private:
        friend class FrameClock;
        std::weak_ptr<FrameClock> clock_;
        std::function<void()> frame_;
        bool requested_ = false;
        bool pulling_ = false;
    };

    explicit FrameClock(MainQueue& queue) : queue_(queue) {}
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // A new client whose ticks run `frame`.
    std::shared_ptr<Client> join(std::function<void()> frame);
    bool ticking() const { return ticking_; }

private:
    void start();
    void tick();

    MainQueue& queue_;
    std::vector<std::weak_ptr<Client>> clients_;
    Cancellable timer_;
    bool ticking_ = false;
};
