#pragma once
#include "core/MainQueue.h"

// The main queue on the Qt event loop of the main thread. Make it on the main thread once the
// application object exists: blocks go to that application until it begins to end, and are dropped
// on the posting thread from then on.
class QtMainQueue : public MainQueue {
public:
    QtMainQueue();
    ~QtMainQueue() override { closePosters(); }
    void post(std::function<void()> block) override;
    Cancellable after(double seconds, std::function<void()> block) override;
    // One repeating timer: no timer object made and registered again for every turn.
    Cancellable every(double seconds, std::function<void()> block) override;
    // Seconds since boot, the time the machine slept included.
    double now() const override;
};
