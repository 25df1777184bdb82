#include "RunMode.h"

#include "actions/Catalogue.h"
#include "core/Defaults.h"
#include "core/MainQueue.h"
#include "platform/JsonFileDefaults.h"
#include "platform/QtMainQueue.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace fs = std::filesystem;

int runMode(int argc, char** argv, const std::vector<std::string>& args) {
    // Nothing is shown: the conversion needs no display or desktop session.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Standard output carries only the result lines; Qt's own diagnostics are not for this mode.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QGuiApplication app(argc, argv);
    MainQueue::install(std::make_shared<QtMainQueue>());
    Defaults::install(std::make_shared<JsonFileDefaults>(JsonFileDefaults::defaultFile()));

    Urls urls;
    for (size_t i = 3; i < args.size(); ++i)
        urls.push_back(fs::absolute(fs::path(args[i])));
    const Offer offer = actions(urls);
    const std::string& id = args[2];
    const FileAction* chosen = nullptr;
    for (auto& a : offer.actions)
        if (a.id == id) {
            chosen = &a;
            break;
        }
    if (!chosen) {
        std::string line = "no action '" + id + "'. available: ";
        for (size_t i = 0; i < offer.actions.size(); ++i)
            line += (i ? ", " : "") + offer.actions[i].id;
        std::cout << line << std::endl;
        return 2;
    }

    int status = 0;
    std::thread worker([&] {
        std::string output;
        try {
            for (auto& url : chosen->run(offer.files, [](double) {}))
                output += url.string() + "\n";
        } catch (const std::exception& e) {
            output = std::string("FAILED: ") + e.what() + "\n";
            status = 1;
        }
        MainQueue::shared().post([output] {
            std::cout << output << std::flush;
            QCoreApplication::quit();
        });
    });
    app.exec();
    worker.join();
    return status;
}
