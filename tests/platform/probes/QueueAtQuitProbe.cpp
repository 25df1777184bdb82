// Ends a Qt application while threads go on posting to its main queue, as workers nobody waits for
// do when the user quits, and prints what became of the blocks: "given G ran R released L late K".
// Every block must be let go of (L = G); none may run once the application has begun to end (K = 0);
// a post after the end is dropped at once on the posting thread.
#include "platform/QtMainQueue.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {
std::atomic<long> given{0}, ran{0}, released{0}, late{0};
std::atomic<bool> ending{false};

// Counts its release, whichever thread lets the block go.
struct Token {
    ~Token() { ++released; }
};
} // namespace

int main(int argc, char** argv) {
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    auto queue = std::make_shared<QtMainQueue>();
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int i = 0; i < 4; ++i)
        posters.emplace_back([&] {
            while (!stop) {
                auto token = std::make_shared<Token>();
                ++given;
                queue->post([token] {
                    ++ran;
                    if (ending) ++late;
                });
            }
        });
    QTimer::singleShot(30, app.get(), [] { QCoreApplication::quit(); });
    app->exec();
    ending = true;
    app.reset();

    // After the end: dropped at once, on this thread.
    auto last = std::make_shared<Token>();
    std::weak_ptr<Token> lastGiven = last;
    ++given;
    queue->post([last = std::move(last)] { ++late; });
    const bool droppedAtOnce = lastGiven.expired();

    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    stop = true;
    for (auto& t : posters)
        t.join();
    queue.reset();
    std::printf("given %ld ran %ld released %ld late %ld%s\n", given.load(), ran.load(), released.load(),
                late.load(), droppedAtOnce ? "" : " kept");
    return 0;
}
