#include "MainQueue.h"

#include "FrameClock.h"

#include <chrono>
#include <mutex>
#include <stdexcept>

namespace {
std::shared_ptr<MainQueue>& installed() {
    static std::shared_ptr<MainQueue> queue;
    return queue;
}

void schedule(MainQueue& queue, double seconds, std::shared_ptr<std::function<void()>> block,
              Cancellable handle) {
    queue.after(seconds, [&queue, seconds, block, handle] {
        if (handle.isCancelled()) return;
        (*block)();
        if (!handle.isCancelled()) schedule(queue, seconds, block, handle);
    });
}
} // namespace

struct MainQueue::PosterLink {
    explicit PosterLink(MainQueue* queue) : queue(queue) {}
    std::mutex mutex;
    MainQueue* queue; // none once the queue has closed its posters
};

MainQueue::MainQueue() : posterLink_(std::make_shared<PosterLink>(this)) {}

MainQueue::~MainQueue() {
    closePosters();
}

void MainQueue::closePosters() {
    std::lock_guard lock(posterLink_->mutex);
    posterLink_->queue = nullptr;
}

MainQueue::Poster MainQueue::poster() {
    return Poster(posterLink_);
}

void MainQueue::Poster::post(std::function<void()> block) const {
    if (!link_) return;
    {
        // Held while posting, so the queue cannot go in the middle of it.
        std::lock_guard lock(link_->mutex);
        if (link_->queue) {
            link_->queue->post(std::move(block));
            return;
        }
    }
    // The queue is gone: what the block holds is let go of here, outside the lock, in case that
    // posts again.
    block = nullptr;
}

FrameClock& MainQueue::frameClock() {
    if (!frameClock_) frameClock_ = std::make_shared<FrameClock>(*this);
    return *frameClock_;
}

double MainQueue::wallClock() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Cancellable MainQueue::every(double seconds, std::function<void()> block) {
    Cancellable handle(std::make_shared<std::atomic<bool>>(false));
    schedule(*this, seconds, std::make_shared<std::function<void()>>(std::move(block)), handle);
    return handle;
}

MainQueue& MainQueue::shared() {
    auto& q = installed();
    if (!q) throw std::logic_error("no main queue installed");
    return *q;
}

void MainQueue::install(std::shared_ptr<MainQueue> queue) {
    installed() = std::move(queue);
}
