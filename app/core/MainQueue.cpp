#include "MainQueue.h"

#include "FrameClock.h"

#include <chrono>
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

MainQueue::MainQueue() = default;

MainQueue::~MainQueue() = default;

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
