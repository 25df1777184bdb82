#include "SystemStore.h"

#include <algorithm>
#include <cmath>

SystemStore::SystemStore(std::unique_ptr<SystemReadings> readings) : readings_(std::move(readings)) {}

SystemStore::~SystemStore() {
    timer_.cancel();
}

void SystemStore::setActive(bool active) {
    timer_.cancel();
    timer_ = {};
    active_ = active;
    if (!active) return;
    read();
    // Cancelled before the store goes, so the block never outlives it.
    timer_ = MainQueue::shared().every(interval, [this] { read(); });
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
