#include "ManualQueue.h"

#include <algorithm>
#include <thread>

void ManualQueue::post(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(block));
}

Cancellable ManualQueue::after(double seconds, std::function<void()> block) {
    Cancellable handle(std::make_shared<std::atomic<bool>>(false));
    std::lock_guard lock(mutex_);
    timers_.push_back({now_ + std::max(0.0, seconds), order_++, std::move(block), handle});
    return handle;
}

bool ManualQueue::runOnePosted() {
    std::function<void()> block;
    {
        std::lock_guard lock(mutex_);
        if (posted_.empty()) return false;
        block = std::move(posted_.front());
        posted_.erase(posted_.begin());
    }
    block();
    return true;
}

void ManualQueue::drain() {
    while (runOnePosted()) {
    }
}

void ManualQueue::advance(double seconds) {
    drain();
    const double end = now_ + seconds;
    for (;;) {
        Timer next;
        {
            std::lock_guard lock(mutex_);
            auto it = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
                return a.due < b.due || (a.due == b.due && a.order < b.order);
            });
            if (it == timers_.end() || it->due > end + 1e-9) break;
            next = std::move(*it);
            timers_.erase(it);
            now_ = std::max(now_, next.due);
        }
        if (!next.handle.isCancelled()) next.block();
        drain();
    }
    now_ = end;
}

void ManualQueue::sleep(double seconds) {
    std::lock_guard lock(mutex_);
    now_ += seconds;
    for (Timer& timer : timers_)
        timer.due += seconds;
}

bool ManualQueue::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

size_t ManualQueue::pendingTimers() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

size_t ManualQueue::pendingPosts() const {
    std::lock_guard lock(mutex_);
    return posted_.size();
}
