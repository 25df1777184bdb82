#pragma once
#include "core/MainQueue.h"
#include "core/Published.h"

#include <functional>
#include <optional>
#include <string>

// One countdown of a chosen number of minutes (25 at first). While it runs a ticker looks at the
// clock four times a second but publishes `remaining` only when the shown second changes, so the
// views that show `label` rebuild about once a second. Nothing is saved. Main thread only. Owned
// through std::shared_ptr (see create()): the ticker holds it weakly.
class TimerStore : public std::enable_shared_from_this<TimerStore> {
public:
    static constexpr int defaultMinutes = 25;
    static constexpr double tickInterval = 0.25;
    static constexpr int presets[] = {5, 10, 25, 45, 60};

    static std::shared_ptr<TimerStore> create();
    ~TimerStore();
    TimerStore(const TimerStore&) = delete;
    TimerStore& operator=(const TimerStore&) = delete;

    // The chosen length in minutes.
    Published<int> minutes{defaultMinutes};
    // Seconds left; holds a fraction while counting.
    Published<double> remaining{defaultMinutes * 60.0};
    // The countdown is ticking.
    Published<bool> running{false};
    // It reached zero and nothing was chosen, reset or started since.
    Published<bool> finished{false};
    // Run once each time the countdown ends, after `running` has turned false.
    std::function<void()> onFinish;

    // "m:ss" of the whole seconds left, rounded up; 0:00 below one second. Minutes are not capped.
    std::string label() const;
    static std::string label(double seconds);

    // Starts or resumes; after the end it starts again from the full length.
    void start();
    // Stops and keeps the time left.
    void pause();
    void toggle();
    // Stops and sets a new length, not started.
    void choose(int m);
    // Stops and goes back to the full length.
    void reset();

private:
    TimerStore();
    void tick();
    void stopTicking();

    std::optional<double> end_; // on the main queue's clock
    Cancellable ticker_;
    bool ticking_ = false;
};
