// The menu-bar application's cost while the countdown runs with the notch closed: the real start-up
// (panel, root view, pointer tick, stores) on the X server of $DISPLAY, first for a while with the
// countdown stopped, then with it running and its time in the ears. Prints a Markdown table of the
// process's CPU time (percent of one core) and the root view's rebuilds and paints per second.
//
//   timer_collapsed [seconds per phase, default 20]
#include "core/Bundle.h"
#include "core/Defaults.h"
#include "miniapps/timer/TimerStore.h"
#include "platform/DesktopServices.h"
#include "platform/DesktopWorkspace.h"
#include "platform/QtMainQueue.h"
#include "shell/desktop/AppDelegate.h"
#include "shell/desktop/DropHostingView.h"
#include "shell/desktop/NotchPanel.h"
#include "ui/ViewHost.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

qui::Host* rootHost() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* panel = dynamic_cast<NotchPanel*>(w))
            if (auto* drop = dynamic_cast<DropHostingView*>(panel->content()))
                if (auto* view = dynamic_cast<qui::ViewHost*>(drop->rootView()))
                    return view->sharedHost().get();
    return nullptr;
}

struct Sample {
    double cpu;
    int rebuilds, paints;
};

Sample sample() {
    auto* host = rootHost();
    return {cpuSeconds(), host ? host->stats.rebuilds : 0, host ? host->stats.paints : 0};
}

void row(const char* phase, const Sample& a, const Sample& b, double seconds) {
    std::printf("| %s | %.2f | %.2f | %.2f |\n", phase, (b.cpu - a.cpu) * 100 / seconds,
                (b.rebuilds - a.rebuilds) / seconds, (b.paints - a.paints) / seconds);
}
} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    ::setenv("QT_QPA_PLATFORM", "xcb", 0);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    MainQueue::install(std::make_shared<QtMainQueue>());
    Defaults::install(std::make_shared<MemoryDefaults>());
    Workspace::install(std::make_shared<DesktopWorkspace>());
    // The staged bundle beside this program's build folder (build/bench → build/stage).
    bundle::setRoot(std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                    "stage/lib/quillaby");

    auto delegate = AppDelegate::create({"quillaby"}, desktopServices());
    MainQueue::shared().post([delegate] { delegate->launch(); });

    const int settle = 3000, phase = int(seconds * 1000);
    auto start = std::make_shared<Sample>();
    QTimer::singleShot(settle, [start] { *start = sample(); });
    QTimer::singleShot(settle + phase, [start, delegate, seconds] {
        row("countdown stopped", *start, sample(), seconds);
        delegate->hub()->timer->start();
    });
    // A second to let the strip widen and the ears come in before measuring.
    QTimer::singleShot(settle + phase + 1000, [start] { *start = sample(); });
    QTimer::singleShot(settle + 2 * phase + 1000, [start, seconds] {
        row("countdown running, notch closed", *start, sample(), seconds);
        QCoreApplication::quit();
    });
    std::printf("| phase (%.0f s each) | CPU (%% of one core) | root view rebuilds / s | paints / s |\n"
                "|---|---|---|---|\n",
                seconds);
    std::fflush(stdout);
    const int status = app.exec();
    delegate.reset();
    return status;
}
