#pragma once
#include "MainQueue.h"

#include <chrono>
#include <mutex>
#include <vector>

// A main queue on virtual time for tests: nothing runs until `advance` or `drain` is called.
class ManualQueue : public MainQueue {
public:
    ManualQueue() = default;
    ~ManualQueue() override { closePosters(); }
    void post(std::function<void()> block) override;
    Cancellable after(double seconds, std::function<void()> block) override;
    double now() const override { return now_; }
    // The wall clock moves with the virtual clock; it starts at the real time of day unless set.
    double wallClock() const override { return wallOrigin_ + now_; }
    void setWallClock(double secondsSince1970) { wallOrigin_ = secondsSince1970 - now_; }

    // Runs everything posted, then moves the clock forward, running each block as it falls due.
    void advance(double seconds);
    // Runs everything posted (and anything those post) without moving the clock.
    void drain();
    // The machine sleeps for `seconds`: the clocks move on while nothing runs, and every delayed
    // block waits as much longer, as the main loop's timers count only waking time.
    void sleep(double seconds);
    // Drains repeatedly, sleeping briefly in real time, until `done` holds or `timeout` passes;
    // for tests whose work runs on other threads. Answers `done()`.
    bool waitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Number of delayed blocks still waiting (cancelled ones included until their time).
    size_t pendingTimers() const;
    // Number of posted blocks not run yet.
    size_t pendingPosts() const;

private:
    struct Timer {
        double due;
        long long order;
        std::function<void()> block;
        Cancellable handle;
    };
    bool runOnePosted();
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<Timer> timers_;
    double now_ = 0;
    double wallOrigin_ = MainQueue::wallClock();
    long long order_ = 0;
};
