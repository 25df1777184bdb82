#pragma once
// The menu-bar application started for real inside a benchmark program (panel, root view, pointer
// tick, stores, music watcher) on the X server of $DISPLAY, measured in phases: each phase is set up,
// given time to settle, then watched for a number of seconds. Prints one Markdown row per phase: the
// process's CPU time (percent of one core), its threads' wake-ups (voluntary context switches, which
// the machine's load does not change) and the root view's rebuilds, animation frames, paints, painted
// area and offscreen layers per second.
#include "shell/desktop/AppDelegate.h"

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppBench {
public:
    struct Phase {
        std::string name;
        std::function<void(AppDelegate&)> setUp; // may be empty
        double settle = 1;                       // seconds between the set-up and the watch
    };

    AppBench(int& argc, char** argv);
    ~AppBench();

    // Launches the application, waits `startUp` seconds, then runs the phases in order, each watched
    // for `seconds`; answers the exit status.
    int run(const std::vector<Phase>& phases, double seconds, double startUp = 3);

private:
    QApplication app_;
    std::shared_ptr<AppDelegate> delegate_;
};
