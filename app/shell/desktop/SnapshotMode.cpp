#include "SnapshotMode.h"

#include "SnapshotPicture.h"
#include "core/Applications.h"
#include "core/Defaults.h"
#include "core/MainQueue.h"
#include "interface/notch/RootView.h"
#include "miniapps/Hub.h"
#include "platform/DesktopApplications.h"
#include "platform/DesktopServices.h"
#include "platform/QtMainQueue.h"
#include "shell/NotchModel.h"
#include "shell/SnapshotState.h"
#include "ui/Host.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <cstdlib>
#include <memory>

namespace {
// Calendars that never answer: the page's refresh leaves what the picture shows.
class StillCalendars : public Calendars {
public:
    void read(double, double, std::function<void(Status, std::vector<Event>)>) override {}
    void request(std::function<void()>) override {}
};
// Long enough for the pages' own animations and the simulated level bars to settle.
constexpr double drawDelay = 0.8;
constexpr double pixelsPerPoint = 2;

// Encodes first, so a picture that cannot be encoded leaves the file as it was; a failed write is
// ignored.
void writePng(const QImage& image, const QString& path) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(png);
}
} // namespace

int snapshotMode(int argc, char** argv, const std::vector<std::string>& args) {
    // Drawn off screen: no display or desktop session is needed.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // A widget application, because the pages' text fields are real widgets drawn into the picture.
    QApplication app(argc, argv);
    MainQueue::install(std::make_shared<QtMainQueue>());
    // The user's settings are neither read nor written: every page sees the defaults.
    Defaults::install(std::make_shared<MemoryDefaults>());
    // The capture page asks whether Scrivlet is installed.
    Applications::install(std::make_shared<DesktopApplications>());

    auto model = NotchModel::create();
    // The stores get the real services, which stay idle: nothing here starts the music watcher. The
    // gauges get no readings, so the system page shows its demonstration figures, not this machine's.
    Services services = desktopServices();
    services.systemReadings = nullptr;
    services.soundPlayer = nullptr;
    // The calendar page refreshes as it appears; in a picture it keeps the demonstration meetings.
    services.calendars = std::make_shared<StillCalendars>();
    auto hub = std::make_shared<Hub>(std::move(services), /*persist*/ false);
    model->followRegistry(hub->apps);
    snapshot::setUpNotch(*model, std::getenv("QUILLABY_SHAPE"));
    snapshot::applyState(*model, *hub, std::vector<std::string>(args.begin() + 3, args.end()), Date::now());

    auto host = qui::Host::create();
    host->setScale(pixelsPerPoint);
    host->setSize(snapshot::pictureSize(*model));
    host->setRoot([model, hub] { return snapshot::picture(*model, rootView(model, *hub)); });
    host->rebuild();

    const QString path = QString::fromStdString(args[2]);
    MainQueue::shared().after(drawDelay, [host, path] {
        writePng(host->render(), path);
        QCoreApplication::quit();
    });
    app.exec();
    return 0;
}
