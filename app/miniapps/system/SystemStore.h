#pragma once
#include "core/MainQueue.h"
#include "core/Published.h"
#include "core/SystemReadings.h"

#include <memory>
#include <optional>

// Battery, processor, memory and disk figures for the gauges. Samples every 2 s, but only while it
// is active (its page is on screen). A reading that fails leaves its figures as they were, except the
// battery, which then becomes none. Every figure can be set from outside (demonstration data). Main
// thread only. Owned through std::shared_ptr (see create()): the sampling timer holds it weakly.
class SystemStore : public std::enable_shared_from_this<SystemStore> {
public:
    static constexpr double interval = 2.0;

    // Without readings the figures change only from outside.
    static std::shared_ptr<SystemStore> create(std::unique_ptr<SystemReadings> readings);
    ~SystemStore();
    SystemStore(const SystemStore&) = delete;
    SystemStore& operator=(const SystemStore&) = delete;

    Published<std::optional<double>> battery; // charge as a fraction; none without a battery
    Published<bool> charging{false};
    Published<double> cpu{0};      // busy share of processor time since the previous sample, 0 to 1
    Published<double> memory{0};   // share of physical memory in use, at most 1
    Published<double> diskFree{0}; // bytes available on the home folder's volume
    Published<double> diskUsed{0}; // 1 − available / total of that volume

    // Always stops sampling first; true then samples at once and every 2 s after.
    void setActive(bool active);
    bool active() const { return active_; }

private:
    explicit SystemStore(std::unique_ptr<SystemReadings> readings);
    void read();

    std::unique_ptr<SystemReadings> readings_;
    Cancellable timer_;
    bool active_ = false;
    // Kept across pauses, so the first figure after one averages over the whole pause.
    std::optional<SystemReadings::ProcessorTicks> lastTicks_;
};
