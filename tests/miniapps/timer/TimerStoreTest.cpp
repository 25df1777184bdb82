/*
 * Tests TimerStore, a countdown whose length defaults to 25 minutes and which is driven by a
 * ticker on the manual queue. The fixture's onFinish counts finishes and records running() at that
 * moment, so the tests can check that the stop comes before the handler. The tests cover the label
 * format, publishing remaining once per shown second, the finish, time spent asleep, pause and
 * resume, choose and reset, extreme lengths, a missing handler, and that a released store leaves
 * no ticker.
 */
#include "miniapps/timer/TimerStore.h"
#include "core/ManualQueue.h"

#include <climits>
#include <gtest/gtest.h>

namespace {
class TimerStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainQueue::install(queue);
        timer = TimerStore::create();
        // The handler reads the store through the fixture, so it records the running state as the
        // store left it just before calling onFinish.
        timer->onFinish = [this] {
            ++finishes;
            runningWhenFinished = timer->running();
        };
    }
    void TearDown() override {
        timer.reset();
        MainQueue::install(nullptr);
    }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<TimerStore> timer;
    int finishes = 0;
    // Starts true so that a handler that never runs cannot pass a check that it saw running false.
    bool runningWhenFinished = true;
};
} // namespace

TEST(TimerLabel, WholeSecondsRoundedUpAsMinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* label;
    } cases[] = {
        {1500, "25:00"},
        {0.2, "0:01"},
        {59.01, "1:00"},
        {60, "1:00"},
        {61, "1:01"},
        {0, "0:00"},
        {-5, "0:00"},
        {0.999, "0:01"},
        {3600, "60:00"},
        {5999, "99:59"},
        {INT_MAX * 60.0, "2147483647:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimerStore::label(c.seconds), c.label) << c.seconds;
    EXPECT_EQ(TimerStore::label(std::numeric_limits<double>::quiet_NaN()), "0:00");
    EXPECT_EQ(TimerStore::label(-std::numeric_limits<double>::infinity()), "0:00");
}

TEST_F(TimerStoreTest, ANewStoreIsStoppedAtTwentyFiveMinutes) {
    EXPECT_EQ(timer->label(), "25:00");
    EXPECT_EQ(timer->minutes(), 25);
    EXPECT_FALSE(timer->running());
    EXPECT_FALSE(timer->finished());
    EXPECT_EQ(queue->pendingTimers(), 0u) << "no ticker until started";
}

TEST_F(TimerStoreTest, RemainingIsPublishedOncePerShownSecond) {
    timer->choose(1);
    int published = 0;
    auto watch = timer->remaining.subscribe([&](double, const Transaction&) { ++published; });
    timer->start();
    EXPECT_TRUE(timer->running());
    // After 0.25 s, 59.75 s remain, which rounds up to a full minute, so nothing is published yet.
    // At 1 s the shown second changes and one publication follows.
    queue->advance(0.25);
    EXPECT_EQ(timer->label(), "1:00") << "59.75 s left still shows a full minute";
    EXPECT_EQ(published, 0);
    queue->advance(0.75);
    EXPECT_EQ(timer->label(), "0:59");
    EXPECT_EQ(published, 1);
    // Ten more seconds are forty ticks but only ten new shown seconds, so there are ten more
    // publications.
    queue->advance(10);
    EXPECT_EQ(timer->label(), "0:49");
    EXPECT_EQ(published, 11) << "40 ticks, one publication per second";
    EXPECT_FALSE(timer->finished());
}

TEST_F(TimerStoreTest, TheEndStopsFirstThenCallsTheHandlerOnce) {
    timer->choose(1);
    timer->start();
    // At 59.9 s, 0.1 s remains and rounds up to "0:01". The next quarter second passes the end.
    queue->advance(59.9);
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(timer->label(), "0:01");
    queue->advance(0.25);
    EXPECT_EQ(finishes, 1) << "noticed within a tick of the end";
    EXPECT_FALSE(runningWhenFinished) << "observers see running false before the handler";
    EXPECT_FALSE(timer->running());
    EXPECT_TRUE(timer->finished());
    EXPECT_EQ(timer->remaining(), 0);
    EXPECT_EQ(timer->label(), "0:00");
    queue->advance(120);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(queue->pendingTimers(), 0u) << "the ticker is gone";

    // Pausing when finished changes nothing visible; starting again runs the full length.
    timer->pause();
    EXPECT_TRUE(timer->finished());
    timer->start();
    EXPECT_FALSE(timer->finished());
    EXPECT_EQ(timer->label(), "1:00");
    queue->advance(60);
    EXPECT_EQ(finishes, 2);
}

TEST_F(TimerStoreTest, TimeAsleepCountsAndAnEndInTheSleepComesAtWakeUp) {
    timer->start(); // 25 minutes
    queue->advance(300);
    EXPECT_EQ(timer->label(), "20:00");
    // sleep moves the clock forward with no tick, like a closed lid. The first tick afterwards
    // takes off all 600 s, turning 20 minutes left into 10.
    queue->sleep(600); // no tick runs while the lid is closed
    EXPECT_EQ(timer->label(), "20:00");
    queue->advance(TimerStore::tickInterval);
    EXPECT_EQ(timer->label(), "10:00") << "the first tick after waking shows the ten minutes asleep";
    EXPECT_TRUE(timer->running());
    // 900 s asleep goes past the 10 minutes left, so the finish comes on the first tick after
    // waking.
    queue->sleep(900);
    EXPECT_EQ(finishes, 0);
    queue->advance(TimerStore::tickInterval);
    EXPECT_EQ(finishes, 1) << "ends at wake-up, not ten minutes of waking time later";
    EXPECT_TRUE(timer->finished());
    EXPECT_EQ(timer->label(), "0:00");
}

TEST_F(TimerStoreTest, PauseKeepsThePublishedTimeAndResumeCountsDownFromIt) {
    timer->choose(1);
    timer->start();
    // Pausing at 20.6 s keeps the last published remaining. That value lies in (39.4, 40], because
    // remaining is only published when the shown second changes.
    queue->advance(20.6);
    timer->pause();
    EXPECT_FALSE(timer->running());
    EXPECT_EQ(timer->label(), "0:40");
    const double kept = timer->remaining();
    EXPECT_GT(kept, 39.4);
    EXPECT_LE(kept, 40);
    queue->advance(300);
    EXPECT_EQ(timer->remaining(), kept) << "nothing counts while paused";
    EXPECT_EQ(finishes, 0);

    timer->toggle();
    EXPECT_TRUE(timer->running());
    // Resuming counts the kept time down. The finish falls within 0.3 s either side of it.
    queue->advance(kept - 0.3);
    EXPECT_EQ(finishes, 0);
    queue->advance(0.6);
    EXPECT_EQ(finishes, 1) << "ends the kept time after resuming";
}

TEST_F(TimerStoreTest, ChooseAndResetStopAndShowTheFullLength) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* label;
        int minutes;
    } cases[] = {
        {"choose while running", [&] { timer->choose(10); }, "10:00", 10},
        {"reset while running", [&] { timer->reset(); }, "25:00", 25},
        {"toggle while running", [&] { timer->toggle(); }, "24:50", 25},
    };
    // Each action comes 10 s into a 25-minute run and stops it. choose shows the new full length
    // and reset the full 25 minutes, while toggle pauses and keeps 24:50.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timer->choose(25);
        timer->start();
        queue->advance(10);
        c.act();
        EXPECT_FALSE(timer->running());
        EXPECT_EQ(timer->label(), c.label);
        EXPECT_EQ(timer->minutes(), c.minutes);
        queue->advance(5);
        EXPECT_EQ(timer->label(), c.label) << "stays stopped";
    }
    // Reset also clears the finished state.
    timer->choose(1);
    timer->start();
    queue->advance(61);
    ASSERT_TRUE(timer->finished());
    timer->reset();
    EXPECT_FALSE(timer->finished());
    EXPECT_EQ(timer->label(), "1:00");
}

TEST_F(TimerStoreTest, StoppingPublishesRunningEvenWhenAlreadyStopped) {
    int published = 0;
    auto watch = timer->running.subscribe([&](bool, const Transaction&) { ++published; });
    // Pausing a timer that is already stopped still publishes running once.
    timer->pause();
    EXPECT_EQ(published, 1);
}

TEST_F(TimerStoreTest, ExtremeLengthsNeitherCrashNorShowNegativeTime) {
    // Zero minutes: starting ends at the first tick.
    timer->choose(0);
    EXPECT_EQ(timer->label(), "0:00");
    timer->start();
    queue->advance(0.25);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(timer->label(), "0:00");

    timer->choose(-3);
    EXPECT_EQ(timer->label(), "0:00");
    timer->start();
    queue->advance(0.25);
    EXPECT_EQ(finishes, 2);

    // The largest length counts down like any other.
    timer->choose(INT_MAX);
    EXPECT_EQ(timer->label(), "2147483647:00");
    timer->start();
    queue->advance(1);
    EXPECT_EQ(timer->label(), "2147483646:59");
    EXPECT_TRUE(timer->running());
    EXPECT_EQ(finishes, 2);
}

TEST_F(TimerStoreTest, TheHandlerCanBeReplacedAndMayBeAbsent) {
    // With no handler set, the finish still happens. A handler set later is called on the next
    // finish.
    timer->onFinish = nullptr;
    timer->choose(1);
    timer->start();
    queue->advance(61);
    EXPECT_TRUE(timer->finished());
    int other = 0;
    timer->onFinish = [&] { ++other; };
    timer->start();
    queue->advance(61);
    EXPECT_EQ(other, 1);
}

// Uses no fixture and installs its own queue. The store is released while running, and the queue
// must then hold no ticker.
TEST(TimerStoreLifetime, AStoreGoneWhileRunningLeavesNoTickBehind) {
    auto queue = std::make_shared<ManualQueue>();
    MainQueue::install(queue);
    auto timer = TimerStore::create();
    timer->start();
    timer.reset();
    queue->advance(5); // would touch freed memory if the ticker outlived the store
    EXPECT_EQ(queue->pendingTimers(), 0u);
    MainQueue::install(nullptr);
}
