#pragma once
#include "MainQueue.h"

#include <functional>
#include <memory>
#include <vector>

// The animation frames' one timer: ticks on its main queue while anything needs frames, none
// otherwise. A tick first runs the pullers, which bring in once a frame what other threads made
// meanwhile (the sound levels), then the frames asked for since the last tick, so that what a puller
// brings in is drawn in the same tick. However many views move, the main thread wakes once a frame,
// and a tick allocates nothing. The clock ticks at the highest rate its clients ask for: 60 a second
// for the views' transitions, fewer for motion that only follows a measurement (the level bars), so
// that such motion alone wakes the main thread less often. Main thread only.
class FrameClock : public std::enable_shared_from_this<FrameClock> {
public:
    static constexpr int fullRate = 60;
    static constexpr double interval = 1.0 / fullRate;

    // One user's place in the ticks; it leaves the clock when the last handle to it goes.
    class Client {
    public:
        // Runs the client's frame at the next tick, once, with the clock ticking at least `rate`
        // times a second; a rate of 0 asks for the next tick at whatever rate the clock runs.
        void request(int rate = fullRate);
        // While on, runs it at every tick, before the frames that were only asked for, with the clock
        // ticking at least `rate` times a second.
        void setPulling(bool on, int rate = fullRate);
        bool pulling() const { return pulling_; }
        // The clock is ticking: a frame asked for now runs at its next tick.
        bool clockTicking() const;

    private:
        friend class FrameClock;
        std::weak_ptr<FrameClock> clock_;
        std::function<void()> frame_;
        bool requested_ = false;
        bool pulling_ = false;
        int requestedRate_ = 0;
        int pullingRate_ = 0;
    };

    explicit FrameClock(MainQueue& queue) : queue_(queue) {}
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // A new client whose ticks run `frame`.
    std::shared_ptr<Client> join(std::function<void()> frame);
    // Runs `block` every `seconds` (a period longer than a frame) until the handle is cancelled: on a
    // timer of its own while the clock is stopped, and in the clock's ticks while it runs (the first
    // tick at or after each due time), so that a poller and the frames wake the main thread together.
    Cancellable every(double seconds, std::function<void()> block);
    bool ticking() const { return ticking_; }
    // Ticks a second while ticking, 0 otherwise.
    int rate() const { return ticking_ ? rate_ : 0; }

private:
    struct Poller {
        double period = 0;
        double due = 0; // when it runs next
        std::function<void()> block;
        Cancellable handle;
        Cancellable timer; // its own timer, while the clock is stopped
    };
    void timePoller(const std::shared_ptr<Poller>& poller);
    void runPollers();
    // Ticks at least `rate` times a second from now on (0: at the current rate, or the full one).
    void start(int rate);
    void runAt(int rate);
    void tick();

    MainQueue& queue_;
    std::vector<std::weak_ptr<Client>> clients_;
    std::vector<std::shared_ptr<Poller>> pollers_;
    Cancellable timer_;
    bool ticking_ = false;
    int rate_ = 0;
};
