// A small program that runs the screen colour sampler once, for the tests that drive it with XTest
// on a private X server. It prints "ready" once the sampler holds the pointer and the keyboard, then
// the picked colour's code or "cancelled", and keeps running (so a test can see that nothing of the
// sampler stays on screen) until it is ended.
#include "miniapps/color/ColorStore.h"
#include "platform/QtMainQueue.h"
#include "platform/ScreenColorSampler.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    MainQueue::install(std::make_shared<QtMainQueue>());
    auto sampler = ScreenColorSampler::create();
    sampler->show([](std::optional<RGBColor> color) {
        std::printf("%s\n", color ? ColorStore::code(*color).c_str() : "cancelled");
        std::fflush(stdout);
    });
    QTimer poll;
    bool ready = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ready || !sampler->holdsInput()) return;
        ready = true;
        std::printf("ready\n");
        std::fflush(stdout);
    });
    poll.start(20);
    return app.exec();
}
