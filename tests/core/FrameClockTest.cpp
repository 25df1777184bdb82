/*
 * Tests FrameClock, driven by a ManualQueue whose virtual time moves only in advance(), so ticks
 * and timers run in a fixed order. Clients join the clock with a frame callback and either request
 * one frame or set themselves pulling, to be run at every tick. The clock ticks only while some
 * client needs it, at the highest rate asked for, and leaves no timer once idle. every() adds a
 * poller that runs on its own while the clock is stopped and inside the clock's ticks while it
 * runs. The last test checks every() on the real Qt main queue by pumping events.
 */
#include "core/FrameClock.h"
#include "core/ManualQueue.h"
#include "platform/QtMainQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A fresh queue per test; clock is declared after queue, so the queue it refers to is already
// built when the reference is taken.
class FrameClockTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    FrameClock& clock = queue->frameClock();
    std::vector<std::string> order;
};
} // namespace

TEST_F(FrameClockTest, AFrameAskedForRunsAtTheNextTickOnceAndTheClockThenStops) {
    auto a = clock.join([&] { order.push_back("a"); });
    EXPECT_FALSE(clock.ticking());
    a->request();
    // A second request before the tick adds no second frame.
    a->request();
    EXPECT_TRUE(clock.ticking());
    // Half an interval is not yet a tick, so nothing runs.
    queue->advance(FrameClock::interval / 2);
    EXPECT_TRUE(order.empty()) << "not before the tick";
    queue->advance(FrameClock::interval / 2);
    EXPECT_EQ(order, std::vector<std::string>{"a"}) << "two requests, one frame";
    EXPECT_FALSE(clock.ticking());
    // With no frame pending, the clock leaves no timer on the queue, and a later advance runs
    // nothing.
    EXPECT_EQ(queue->pendingTimers(), 0u);
    queue->advance(1);
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(FrameClockTest, OneTickRunsEveryFrameAskedForAndFramesThatAskAgainRunAtTheNext) {
    std::shared_ptr<FrameClock::Client> b;
    int bFrames = 0;
    auto a = clock.join([&] { order.push_back("a"); });
    b = clock.join([&] {
        order.push_back("b");
        // A request made from inside b's own frame goes to the next tick, so b runs once per tick,
        // three times in all.
        if (++bFrames < 3) b->request();
    });
    a->request();
    b->request();
    queue->advance(FrameClock::interval);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    queue->advance(FrameClock::interval * 5);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b", "b"}));
    EXPECT_FALSE(clock.ticking());
}

TEST_F(FrameClockTest, PullersRunFirstAtEveryTickAndWhatTheyAskForIsDrawnInTheSameTick) {
    std::shared_ptr<FrameClock::Client> view = clock.join([&] { order.push_back("view"); });
    int pulls = 0;
    auto puller = clock.join([&] {
        order.push_back("pull");
        // pulls counts ticks; on each even one the puller asks for view, which is drawn after the
        // pullers in that same tick, giving pull, pull, view twice over four ticks.
        if (++pulls % 2 == 0) view->request(); // a new value every other tick
    });
    puller->setPulling(true);
    queue->advance(FrameClock::interval * 4);
    EXPECT_EQ(order, (std::vector<std::string>{"pull", "pull", "view", "pull", "pull", "view"}));
    puller->setPulling(false);
    // One interval after pulling stops, nothing needs a tick and the clock has stopped.
    queue->advance(FrameClock::interval);
    EXPECT_FALSE(clock.ticking());
    EXPECT_EQ(queue->pendingTimers(), 0u);
    EXPECT_EQ(order.size(), 6u);
}

TEST_F(FrameClockTest, TicksAtTheHighestRateAskedForAndSlowsDownWhenOnlySlowerFramesAreLeft) {
    int pulls = 0, fastFrames = 0;
    auto puller = clock.join([&] { ++pulls; });
    std::shared_ptr<FrameClock::Client> fast;
    fast = clock.join([&] {
        if (++fastFrames < 30) fast->request(); // half a second of a transition
    });
    auto count = [&](double seconds) {
        const int before = pulls;
        queue->advance(seconds);
        return pulls - before;
    };
    // A pulling rate of 20 per second gives 10 pulls in half a second.
    puller->setPulling(true, 20);
    EXPECT_EQ(clock.rate(), 20);
    EXPECT_EQ(count(0.5), 10);

    // A faster frame asked for between two slow ticks comes within its own interval, not at the next
    // slow tick, and the clock keeps the faster rate while that is asked for.
    queue->advance(0.01);
    fast->request();
    // The pending fast frame raises the rate above the puller's 20.
    EXPECT_EQ(clock.rate(), FrameClock::fullRate);
    queue->advance(FrameClock::interval);
    EXPECT_EQ(fastFrames, 1);
    // The fast frame asks again 29 more times; the puller runs in every one of those faster ticks
    // too, which gives 29 pulls in the rest of the half second.
    EXPECT_EQ(count(0.5 - FrameClock::interval), 29);
    EXPECT_EQ(fastFrames, 30);
    EXPECT_EQ(count(0.5), 10) << "back to the puller's rate";

    // A frame that asks for no rate of its own runs at the next tick of the clock as it runs.
    int anyFrames = 0;
    auto any = clock.join([&] { ++anyFrames; });
    // A rate of 0 adds no rate of its own, so the clock stays at 20 and the frame comes at the
    // next slow tick within 0.05 s.
    any->request(0);
    EXPECT_EQ(clock.rate(), 20);
    queue->advance(0.05);
    EXPECT_EQ(anyFrames, 1);
    puller->setPulling(false);
    queue->advance(0.05);
    EXPECT_FALSE(clock.ticking());
    EXPECT_EQ(queue->pendingTimers(), 0u);
}

TEST_F(FrameClockTest, APollerRunsOnItsOwnWhileTheClockIsStoppedAndInTheClocksTicksWhileItRuns) {
    std::vector<double> polls, ticks;
    Cancellable poll = clock.every(0.05, [&] { polls.push_back(queue->now()); });
    queue->advance(0.5);
    // Alone, 0.5 / 0.05 gives 10 polls.
    EXPECT_EQ(polls.size(), 10u) << "alone, every 0.05 s";

    auto puller = clock.join([&] { ticks.push_back(queue->now()); });
    puller->setPulling(true, 30);
    polls.clear();
    queue->advance(1);
    // Over one second the poller still runs about 1 / 0.05 = 20 times, folded into ticks instead
    // of running beside them.
    EXPECT_NEAR(double(polls.size()), 20, 1) << "as often while the clock ticks, and not twice";
    for (std::size_t i = 0; i < polls.size(); ++i) {
        // A poll's time equal to some tick's time shows it ran inside that tick.
        EXPECT_NE(std::find(ticks.begin(), ticks.end(), polls[i]), ticks.end()) << "in a tick: " << polls[i];
        if (i > 0) {
            // A poll that falls due waits for the next tick at 30 per second, so a gap is at most
            // 0.05 plus 1/30 s; 1e-9 absorbs rounding.
            EXPECT_LE(polls[i] - polls[i - 1], 0.05 + 1.0 / 30 + 1e-9) << "at most a tick late";
        }
    }

    puller->setPulling(false);
    queue->advance(0.05);
    ASSERT_FALSE(clock.ticking());
    polls.clear();
    queue->advance(0.5);
    EXPECT_NEAR(double(polls.size()), 10, 1) << "on its own again";

    poll.cancel();
    polls.clear();
    queue->advance(1);
    EXPECT_TRUE(polls.empty());
    // Cancelling the handle also removes the poller's own timer.
    EXPECT_EQ(queue->pendingTimers(), 0u);
}

TEST_F(FrameClockTest, AClientLetGoIsNotRunAndDoesNotKeepTheClockTicking) {
    auto a = clock.join([&] { order.push_back("a"); });
    auto b = clock.join([&] { order.push_back("b"); });
    a->request();
    b->setPulling(true);
    // Dropping the last handle to b ends its pulling; a's request still runs, and afterwards
    // nothing keeps the clock going.
    b.reset();
    queue->advance(FrameClock::interval);
    EXPECT_EQ(order, std::vector<std::string>{"a"});
    EXPECT_FALSE(clock.ticking());
}

TEST(QtMainQueueEvery, RepeatsUntilCancelledFromInsideOrOutside) {
    // The real queue runs on wall-clock time, so the loops below are bounded by time instead of
    // exact counts.
    QtMainQueue queue;
    int inside = 0, outside = 0;
    Cancellable self;
    self = queue.every(0.005, [&] {
        // self is captured by reference, so the callback cancels the handle assigned after every()
        // returned, on its third run.
        if (++inside == 3) self.cancel();
    });
    Cancellable other = queue.every(0.005, [&] { ++outside; });
    QElapsedTimer waited;
    waited.start();
    // Pumps events until both callbacks reached their counts, giving up after 5 s.
    while ((inside < 3 || outside < 5) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    other.cancel();
    // The count at cancel, then 100 ms more of events show that no further run happened.
    const int outsideAtCancel = outside;
    waited.restart();
    while (waited.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(inside, 3);
    EXPECT_GE(outsideAtCancel, 5);
    EXPECT_EQ(outside, outsideAtCancel) << "a cancelled handle runs its block no more";
}
