#include "AppDelegate.h"
#include "SessionInstance.h"
#include "core/Applications.h"
#include "core/Defaults.h"
#include "core/FileWriter.h"
#include "platform/DesktopApplications.h"
#include "platform/DesktopServices.h"
#include "platform/DesktopWorkspace.h"
#include "platform/JsonFileDefaults.h"
#include "platform/QtMainQueue.h"
#include "platform/X11Uploads.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};
// The running application and its settings file, for the exit hook.
std::weak_ptr<AppDelegate> running;
std::weak_ptr<JsonFileDefaults> settingsFile;

// Whether the main loop runs: an exit() called meanwhile comes from inside it.
std::atomic<bool> looping{false};

// Puts on disk what the stores and the settings still hold back.
void saveEverything() {
    if (auto d = running.lock()) d->saveNow();
    if (auto f = settingsFile.lock()) f->flush();
}

// The exit hook. Qt calls exit() from inside the main loop when the X server goes away. What had to
// be saved is on disk once the hook has run; the static destructors that exit() would run next
// would pull objects out from under the threads that still run (sound, the writer, D-Bus), so the
// process ends here instead, with the status Qt gave.
void saveEverythingAndEnd() {
    saveEverything();
    if (!looping.load()) return;
    std::fflush(nullptr);
    ::_exit(1);
}

void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM (a session ending), SIGHUP (its terminal going) and SIGINT end the main loop like "Quit",
// so that the settings and the note written last reach the disk.
void quitOnTerminationSignals(QApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        [[maybe_unused]] auto n = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
} // namespace

int runApplication(int argc, char** argv, const std::vector<std::string>& args) {
    // The notch needs X11 (XWayland on a Wayland session).
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strncmp(platform, "wayland", 7) == 0) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    preferUploadedWindowContents();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillaby"));
    QApplication::setDesktopFileName(QStringLiteral("quillaby"));
    // The panel is a tool window; closing a dialog must not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    // A later start in the same session ends here, before it reads or writes any saved state.
    if (!session_instance::claim()) {
        const bool taken = session_instance::handOver(args);
        std::fputs(taken ? "Quillaby is already running in this session; this start was handed over to it.\n"
                         : "Quillaby is already running in this session.\n",
                   stderr);
        return 0;
    }
    quitOnTerminationSignals(app);

    MainQueue::install(std::make_shared<QtMainQueue>());
    auto defaults = std::make_shared<JsonFileDefaults>(JsonFileDefaults::defaultFile());
    defaults->watch();
    Defaults::install(defaults);
    Workspace::install(std::make_shared<DesktopWorkspace>());
    Applications::install(std::make_shared<DesktopApplications>());

    auto delegate = AppDelegate::create(args, desktopServices());
    // However the process ends: the main loop returning (Quit, Ctrl+Q, a signal), the session
    // manager asking to save, or Qt ending the process itself when the X server goes away.
    session_instance::serve([weak = std::weak_ptr<AppDelegate>(delegate)](std::vector<std::string> later) {
        if (auto d = weak.lock()) d->takeOver(later);
    });
    running = delegate;
    settingsFile = defaults;
    FileWriter::shared(); // made before the hook, so it is still there when the hook runs
    std::atexit(saveEverythingAndEnd);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager&) { saveEverything(); });
    MainQueue::shared().post([delegate] { delegate->launch(); });
    looping = true;
    const int status = app.exec();
    looping = false;
    saveEverything();
    delegate.reset();
    defaults->flush();
    return status;
}
