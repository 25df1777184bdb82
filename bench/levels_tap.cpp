// Runs the level store on the real sound server for a number of seconds on the Qt main loop, as the
// application does, and prints the process's CPU use over that time and how many levels it published.
// Usage: levels_tap [seconds]
#include "media/PulseTap.h"
#include "media/SoundLevels.h"
#include "platform/QtMainQueue.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {
double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double duration = argc > 1 ? std::atof(argv[1]) : 10.0;
    MainQueue::install(std::make_shared<QtMainQueue>());

    SoundLevels levels(std::make_unique<PulseTap>());
    long published = 0, shown = 0;
    double firstShown = -1;
    const double wallStart = seconds(CLOCK_MONOTONIC);
    auto sub = levels.levels.subscribe([&](const SoundLevels::Levels& l, const Transaction&) {
        ++published;
        if (l) ++shown;
        if (l && firstShown < 0) firstShown = seconds(CLOCK_MONOTONIC) - wallStart;
    });

    const double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
    levels.setRunning(true);
    QTimer::singleShot(int(duration * 1000), &app, [&] {
        levels.setRunning(false);
        const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        const double wall = seconds(CLOCK_MONOTONIC) - wallStart;
        std::printf("wall %.2f s, cpu %.4f s, %.3f %% of one core, %ld publications (%ld with levels), "
                    "first levels after %.3f s\n",
                    wall, cpu, 100.0 * cpu / wall, published, shown, firstShown);
        app.quit();
    });
    return app.exec();
}
