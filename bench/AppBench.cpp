#include "AppBench.h"

#include "core/Bundle.h"
#include "core/Defaults.h"
#include "platform/DesktopServices.h"
#include "platform/DesktopWorkspace.h"
#include "platform/QtMainQueue.h"
#include "platform/X11Uploads.h"
#include "shell/desktop/DropHostingView.h"
#include "shell/desktop/NotchPanel.h"
#include "ui/ViewHost.h"

#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>

namespace {
struct Usage {
    double cpu = 0;   // seconds of processor time, all threads
    long wakeUps = 0; // voluntary context switches: every wait of any thread that ended
};

Usage usage() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return {double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6,
            u.ru_nvcsw};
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
    Usage usage;
    qui::Host::Stats stats;
};

Sample sample() {
    auto* host = rootHost();
    return {usage(), host ? host->stats : qui::Host::Stats{}};
}

void row(const std::string& phase, const Sample& a, const Sample& b, double seconds) {
    std::printf(
        "| %s | %.2f | %.0f | %.1f | %.1f | %.1f | %.0f | %.1f |\n", phase.c_str(),
        (b.usage.cpu - a.usage.cpu) * 100 / seconds, double(b.usage.wakeUps - a.usage.wakeUps) / seconds,
        (b.stats.rebuilds - a.stats.rebuilds) / seconds, (b.stats.frames - a.stats.frames) / seconds,
        (b.stats.paints - a.stats.paints) / seconds, (b.stats.paintedArea - a.stats.paintedArea) / seconds,
        (b.stats.layers - a.stats.layers) / seconds);
    std::fflush(stdout);
}
} // namespace

namespace {
// The application's own choices made before its application object.
int& preparedArgc(int& argc) {
    preferUploadedWindowContents();
    return argc;
}
} // namespace

AppBench::AppBench(int& argc, char** argv) : app_(preparedArgc(argc), argv) {
    QApplication::setQuitOnLastWindowClosed(false);
    MainQueue::install(std::make_shared<QtMainQueue>());
    Defaults::install(std::make_shared<MemoryDefaults>());
    Workspace::install(std::make_shared<DesktopWorkspace>());
    // The staged bundle beside this program's build folder (build/bench → build/stage).
    bundle::setRoot(std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                    "stage/lib/quillaby");
    delegate_ = AppDelegate::create({"quillaby"}, desktopServices());
}

AppBench::~AppBench() {
    delegate_.reset();
}

int AppBench::run(const std::vector<Phase>& phases, double seconds, double startUp) {
    std::shared_ptr<AppDelegate> delegate = delegate_;
    MainQueue::shared().post([delegate] { delegate->launch(); });
    std::printf(
        "| phase (%.0f s each) | CPU (%% of one core) | thread wake-ups / s | root view rebuilds / s | "
        "frames / s "
        "| paints / s | painted points² / s | offscreen layers / s |\n|---|---|---|---|---|---|---|---|\n",
        seconds);
    std::fflush(stdout);

    // Each phase: set up, settle, take the first sample, watch, print.
    auto start = std::make_shared<Sample>();
    double at = startUp;
    for (const Phase& phase : phases) {
        QTimer::singleShot(int(at * 1000), &app_, [phase, delegate] {
            if (phase.setUp) phase.setUp(*delegate);
        });
        at += phase.settle;
        QTimer::singleShot(int(at * 1000), &app_, [start] { *start = sample(); });
        at += seconds;
        QTimer::singleShot(int(at * 1000), &app_,
                           [start, name = phase.name, seconds] { row(name, *start, sample(), seconds); });
    }
    QTimer::singleShot(int(at * 1000) + 10, &app_, [] { QCoreApplication::quit(); });
    return app_.exec();
}
