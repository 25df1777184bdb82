#include "RunUnderGui.h"

#include "core/MainQueue.h"
#include "platform/QtMainQueue.h"

#include <QGuiApplication>
#include <cstdlib>
#include <thread>

void underGuiApplication(int argc, char** argv, const std::function<RunOutcome()>& conversion) {
    // Nothing is shown: the conversion needs no display or desktop session.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Standard output carries only the result lines; Qt's own diagnostics are not for this mode.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QGuiApplication app(argc, argv);
    MainQueue::install(std::make_shared<QtMainQueue>());
    std::thread worker([&conversion, poster = MainQueue::shared().poster()] {
        RunOutcome outcome = conversion();
        poster.post([outcome] { finishRun(outcome); });
    });
    app.exec();
    worker.join();
    std::_Exit(1); // the posted outcome ends the process before the loop can return
}
