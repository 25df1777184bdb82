// The menu-bar application's cost while the countdown runs with the notch closed: the real start-up
// on the X server of $DISPLAY, first for a while with the countdown stopped, then with it running and
// its time in the ears. Prints a Markdown table (see AppBench.h).
//
//   timer_collapsed [seconds per phase, default 20]
#include "AppBench.h"
#include "miniapps/timer/TimerStore.h"

#include <cstdlib>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    ::setenv("QT_QPA_PLATFORM", "xcb", 0);
    AppBench bench(argc, argv);
    return bench.run(
        {{"countdown stopped", {}, 0},
         // A second to let the strip widen and the ears come in before measuring.
         {"countdown running, notch closed", [](AppDelegate& d) { d.hub()->timer->start(); }, 1}},
        seconds);
}
