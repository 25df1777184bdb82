#include "core/ManualQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

TEST(MainQueuePoster, PostsToItsQueueWhileItExistsAndDropsTheBlockAfter) {
    auto queue = std::make_unique<ManualQueue>();
    const MainQueue::Poster poster = queue->poster();
    int ran = 0;
    poster.post([&] { ++ran; });
    EXPECT_EQ(ran, 0) << "posting only queues the block";
    queue->drain();
    EXPECT_EQ(ran, 1);

    queue.reset();
    auto held = std::make_shared<int>(0);
    poster.post([&ran, held] { ++ran; });
    EXPECT_EQ(held.use_count(), 1) << "the block is let go of at once, on the posting thread";
    EXPECT_EQ(ran, 1);

    MainQueue::Poster none;
    none.post([&] { ++ran; }); // posts nowhere, and does not fail
    EXPECT_EQ(ran, 1);
}

// Threads that keep posting while the queue goes: nothing touches the gone queue (an ASan or TSan
// build would say so), and every block, queued before or posted after, is let go of with what it
// holds.
TEST(MainQueuePoster, ThreadsPostingWhileTheQueueGoesDoNoHarm) {
    auto queue = std::make_unique<ManualQueue>();
    const MainQueue::Poster poster = queue->poster();
    auto held = std::make_shared<int>(0);
    std::atomic<int> posted{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([poster, held, &posted, &stop] {
            while (!stop) {
                poster.post([held] { ADD_FAILURE() << "a block ran though nothing drained the queue"; });
                ++posted;
            }
        });
    while (posted < 1000)
        std::this_thread::yield();
    queue.reset();
    const int postedThen = posted;
    while (posted < postedThen + 1000)
        std::this_thread::yield();
    stop = true;
    for (auto& t : threads)
        t.join();
    threads.clear();
    EXPECT_EQ(held.use_count(), 1);
}
