#include "QtMainQueue.h"

#include <QCoreApplication>
#include <QTimer>
#include <ctime>
#include <mutex>

namespace {
// The application blocks are posted to. Workers nobody waits for may still post while the user
// quits: handing a block to an application object under destruction could leave it in a list nobody
// empties, or touch freed memory. So a post holds this lock while it hands the block over, and the
// application's end takes it too: Qt runs its post routines first in the application's destructor,
// before it lets go of the events still posted to it.
struct Target {
    std::mutex mutex;
    QCoreApplication* application = nullptr;
};

Target& target() {
    // Never destroyed: threads may post while the process's static objects go.
    static auto* shared = new Target;
    return *shared;
}

void applicationEnds() {
    std::lock_guard lock(target().mutex);
    target().application = nullptr;
}
} // namespace

QtMainQueue::QtMainQueue() {
    QCoreApplication* running = QCoreApplication::instance();
    std::lock_guard lock(target().mutex);
    if (!running || running == target().application) return;
    target().application = running;
    qAddPostRoutine(applicationEnds);
}

void QtMainQueue::post(std::function<void()> block) {
    {
        std::lock_guard lock(target().mutex);
        if (target().application) {
            QMetaObject::invokeMethod(target().application, std::move(block), Qt::QueuedConnection);
            return;
        }
    }
    // Dropped outside the lock, in case what the block holds posts again as it goes.
    block = nullptr;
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

Cancellable QtMainQueue::every(double seconds, std::function<void()> block) {
    Cancellable handle(std::make_shared<std::atomic<bool>>(false));
    const int ms = int(seconds * 1000.0 + 0.5);
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(ms < 1 ? 1 : ms);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle, block = std::move(block)] {
        if (!handle.isCancelled()) block();
        // A handle cancelled elsewhere ends the timer at its next turn.
        if (handle.isCancelled()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return handle;
}

double QtMainQueue::now() const {
    // The boot-time clock goes on while the machine is suspended (the steady clock stops), so a
    // moment reckoned on it, such as the countdown's end, comes at wake-up if it fell in the sleep
    // instead of as much later as the sleep was long. The timers still wait on waking time.
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
