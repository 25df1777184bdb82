#include "QtMainQueue.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>

void QtMainQueue::post(std::function<void()> block) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(block), Qt::QueuedConnection);
}

Cancellable QtMainQueue::after(double seconds, std::function<void()> block) {
    Cancellable handle(std::make_shared<std::atomic<bool>>(false));
    int ms = int(seconds * 1000.0 + 0.5);
    QTimer::singleShot(ms < 0 ? 0 : ms, Qt::PreciseTimer, QCoreApplication::instance(),
                       [handle, block = std::move(block)] {
                           if (!handle.isCancelled()) block();
                       });
    return handle;
}

double QtMainQueue::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
