#pragma once
#include <atomic>
#include <functional>
#include <memory>

// A handle to a delayed block; `cancel` keeps it from running. Copies share the same block.
class Cancellable {
public:
    Cancellable() = default;
    explicit Cancellable(std::shared_ptr<std::atomic<bool>> flag) : cancelled_(std::move(flag)) {}
    void cancel() const {
        if (cancelled_) *cancelled_ = true;
    }
    bool isCancelled() const { return cancelled_ && *cancelled_; }

private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

class FrameClock;

// The main thread's queue. Every delay in the logic goes through it, so tests control time.
class MainQueue {
public:
    MainQueue();
    virtual ~MainQueue();
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;
    // Runs `block` on the main thread soon; callable from any thread.
    virtual void post(std::function<void()> block) = 0;
    // Runs `block` on the main thread `seconds` from now; call on the main thread.
    virtual Cancellable after(double seconds, std::function<void()> block) = 0;
    // Seconds on a monotonic clock that goes on while the machine sleeps (`after` delays count
    // waking time only, as the main loop's timers do).
    virtual double now() const = 0;
    // Seconds since 1970 on the wall clock, for what shows or follows the time of day.
    virtual double wallClock() const;

    // Runs `block` every `seconds` until the handle is cancelled; call on the main thread.
    virtual Cancellable every(double seconds, std::function<void()> block);

    // The animation frames' clock on this queue.
    FrameClock& frameClock();

    static MainQueue& shared();
    static void install(std::shared_ptr<MainQueue> queue);

private:
    std::shared_ptr<FrameClock> frameClock_;
};
