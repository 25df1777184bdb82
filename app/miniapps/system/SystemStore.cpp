#include "SystemStore.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<SystemStore> SystemStore::create(std::unique_ptr<SystemReadings> readings) {
    return std::shared_ptr<SystemStore>(new SystemStore(std::move(readings)));
}

SystemStore::SystemStore(std::unique_ptr<SystemReadings> readings) : readings_(std::move(readings)) {}

SystemStore::~SystemStore() {
    // The timer would find the store gone, but would go on turning for nothing.
    timer_.cancel();
}

void SystemStore::setActive(bool active) {
    timer_.cancel();
    timer_ = {};
    active_ = active;
    if (!active) return;
    read();
    timer_ = MainQueue::shared().every(interval, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->read();
    });
}

void SystemStore::read() {
    if (!readings_) return;
    if (auto b = readings_->battery()) {
        battery.set(b->charge);
        charging.set(b->charging);
    } else {
        battery.set(std::nullopt);
    }

    if (auto ticks = readings_->processorTicks()) {
        if (lastTicks_ && ticks->total > lastTicks_->total) {
            const double share = (ticks->busy - lastTicks_->busy) / (ticks->total - lastTicks_->total);
            // Counters that went backwards (a reset, a hot-unplugged processor) never show as
            // negative or more than all of the time.
            if (std::isfinite(share)) cpu.set(std::clamp(share, 0.0, 1.0));
        }
        lastTicks_ = ticks;
    }

    if (auto used = readings_->memoryInUse()) memory.set(std::min(1.0, *used));

    if (auto disk = readings_->homeDisk(); disk && disk->total >= 1) {
        diskFree.set(disk->available);
        diskUsed.set(1 - disk->available / disk->total);
    }
}
