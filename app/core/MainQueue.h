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
//
// Work on another thread reaches the main thread through a `Poster` taken here on the main thread
// and held by value, never through a reference to the queue or `shared()`: a thread may finish after
// the queue it was started under is gone (the application quitting, a test ending), and a poster
// then drops what it is given.
class MainQueue {
public:
    class Poster;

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

    // A handle that posts to this queue for as long as it exists; copies share it.
    Poster poster();

    static MainQueue& shared();
    static void install(std::shared_ptr<MainQueue> queue);

protected:
    // Cuts every poster off: from then on they drop what they are given, and a post under way on
    // another thread has finished when this returns. Each queue calls it first in its destructor,
    // while what its `post` uses still exists; later calls do nothing.
    void closePosters();

private:
    struct PosterLink;
    std::shared_ptr<PosterLink> posterLink_;
    std::shared_ptr<FrameClock> frameClock_;
};

// Posts to one queue from any thread while that queue exists. Once it is gone `post` drops the block
// on the calling thread, so a block must not need the main thread to be let go of. A default poster
// posts nothing.
class MainQueue::Poster {
public:
    Poster() = default;
    void post(std::function<void()> block) const;

private:
    friend class MainQueue;
    explicit Poster(std::shared_ptr<PosterLink> link) : link_(std::move(link)) {}
    std::shared_ptr<PosterLink> link_;
};
