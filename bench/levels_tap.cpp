// Runs the level store on the real sound server for a number of seconds on the Qt main loop, as the
// application does, and prints the process's CPU use: over the whole run (start-up included) and in
// the steady state after the first two seconds. Usage: levels_tap [seconds]
#include "media/SoundLevels.h"
#include "platform/PulseTap.h"
#include "platform/QtMainQueue.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double cpuNow() {
    return seconds(CLOCK_PROCESS_CPUTIME_ID);
}
double wallNow() {
    return seconds(CLOCK_MONOTONIC);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double duration = argc > 1 ? std::max(3.0, std::atof(argv[1])) : 10.0;
    const double settle = 2.0;
    MainQueue::install(std::make_shared<QtMainQueue>());

    auto levels = SoundLevels::create(std::make_unique<PulseTap>());
    long shown = 0;
    auto sub = levels->levels.subscribe([&](const SoundLevels::Levels& l, const Transaction&) {
        if (l) ++shown;
    });

    const double cpuStart = cpuNow(), wallStart = wallNow();
    double cpuSettled = 0, wallSettled = 0;
    levels->setRunning(true);
    QTimer::singleShot(int(settle * 1000), &app, [&] {
        cpuSettled = cpuNow();
        wallSettled = wallNow();
    });
    QTimer::singleShot(int(duration * 1000), &app, [&] {
        const double cpu = cpuNow(), wall = wallNow();
        levels->setRunning(false);
        std::printf("%.1f s: %.3f %% of one core overall (%.1f ms CPU), %.3f %% after the first %.0f s; "
                    "levels shown %ld times\n",
                    wall - wallStart, 100 * (cpu - cpuStart) / (wall - wallStart), 1000 * (cpu - cpuStart),
                    100 * (cpu - cpuSettled) / (wall - wallSettled), settle, shown);
        app.quit();
    });
    return app.exec();
}
