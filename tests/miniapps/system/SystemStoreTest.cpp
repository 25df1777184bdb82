/*
 * Tests SystemStore using fake readings whose results each test sets and a manual queue that
 * drives the sampling timer. Only battery() counts its calls, and the tests use that count as the
 * number of sampling passes. The tests cover sampling only while active, the processor share
 * worked out from tick differences, which figures keep their old value when a reading fails, that
 * a released store leaves no timer behind, and figures set by fillDemonstration.
 */
#include "miniapps/system/SystemStore.h"
#include "core/ManualQueue.h"
#include "miniapps/system/SystemDemonstration.h"

#include <gtest/gtest.h>

namespace {
// Readings set by the test; every call is counted.
struct FakeReadings : SystemReadings {
    std::optional<Battery> batteryValue;
    std::optional<ProcessorTicks> ticks;
    std::optional<double> memoryValue;
    std::optional<Disk> disk;
    int samples = 0;

    std::optional<Battery> battery() override {
        ++samples;
        return batteryValue;
    }
    std::optional<ProcessorTicks> processorTicks() override { return ticks; }
    std::optional<double> memoryInUse() override { return memoryValue; }
    std::optional<Disk> homeDisk() override { return disk; }
};

class SystemStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainQueue::install(queue);
        auto r = std::make_unique<FakeReadings>();
        readings = r.get();
        // The store takes ownership of the readings. The raw pointer stays usable only while
        // system holds the store.
        system = SystemStore::create(std::move(r));
    }
    void TearDown() override {
        // The store is released while its queue is still installed, before the queue is removed.
        system.reset();
        MainQueue::install(nullptr);
    }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    FakeReadings* readings = nullptr;
    std::shared_ptr<SystemStore> system;
};
} // namespace

// Activating samples at once, then every 2 s: a second sample at 2 s and a fourth at 6 s.
// Activating again samples at once and restarts the interval, so 1.5 s later there is still no new
// sample.
TEST_F(SystemStoreTest, SamplesOnlyWhileActiveAtOnceAndEveryTwoSeconds) {
    queue->advance(10);
    EXPECT_EQ(readings->samples, 0) << "a new store reads nothing";
    system->setActive(true);
    EXPECT_EQ(readings->samples, 1) << "showing the page samples at once";
    queue->advance(1.9);
    EXPECT_EQ(readings->samples, 1);
    queue->advance(0.1);
    EXPECT_EQ(readings->samples, 2);
    queue->advance(4);
    EXPECT_EQ(readings->samples, 4);
    system->setActive(true);
    EXPECT_EQ(readings->samples, 5) << "activating again restarts the timer";
    queue->advance(1.5);
    EXPECT_EQ(readings->samples, 5);
    system->setActive(false);
    queue->advance(30);
    EXPECT_EQ(readings->samples, 5) << "hiding the page stops sampling at once";
    EXPECT_FALSE(system->active());
}

// The share is the change in busy ticks divided by the change in total ticks since the previous
// sample. For example, (150-100)/(1200-1000) gives 0.25. A busy drop of 50 clamps to 0, and a busy
// rise of 400 over a total rise of 100 clamps to 1. A total that falls from 1500 to 1000 keeps the
// figure at 1 but becomes the new base, so (720-700)/(1100-1000) gives 0.2.
TEST_F(SystemStoreTest, ProcessorShareIsTheBusyPartOfTheTicksSinceThePreviousSample) {
    readings->ticks = SystemReadings::ProcessorTicks{100, 1000};
    system->setActive(true);
    EXPECT_EQ(system->cpu(), 0) << "the first sample has nothing to compare with";

    struct Step {
        const char* name;
        double busy, total, cpu;
    } steps[] = {
        {"a quarter busy", 150, 1200, 0.25},
        {"no new ticks leaves the figure", 150, 1200, 0.25},
        {"all busy", 250, 1300, 1.0},
        {"busy counter went backwards", 200, 1400, 0.0},
        {"busy grew more than the total", 600, 1500, 1.0},
        {"total went backwards leaves the figure", 700, 1000, 1.0},
        {"measured from the stored backwards total", 720, 1100, 0.2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        readings->ticks = SystemReadings::ProcessorTicks{s.busy, s.total};
        queue->advance(2);
        EXPECT_DOUBLE_EQ(system->cpu(), s.cpu);
    }

    // A pause: the first figure afterwards averages over all of it.
    system->setActive(false);
    // During a 60 s pause the ticks move on by 50 busy and 500 total. The first sample after
    // reactivating compares with the last one before the pause, giving 50/500 = 0.1.
    readings->ticks = SystemReadings::ProcessorTicks{720 + 50, 1100 + 500};
    queue->advance(60);
    system->setActive(true);
    EXPECT_DOUBLE_EQ(system->cpu(), 0.1);
}

TEST_F(SystemStoreTest, FailedReadingsKeepTheirFiguresExceptTheBattery) {
    readings->batteryValue = SystemReadings::Battery{0.5, true};
    readings->ticks = SystemReadings::ProcessorTicks{0, 100};
    readings->memoryValue = 0.4;
    // 250e9 free out of 1000e9 gives 0.75 used.
    readings->disk = SystemReadings::Disk{250e9, 1000e9};
    system->setActive(true);
    EXPECT_EQ(system->battery(), 0.5);
    EXPECT_TRUE(system->charging());
    EXPECT_EQ(system->memory(), 0.4);
    EXPECT_EQ(system->diskFree(), 250e9);
    EXPECT_EQ(system->diskUsed(), 0.75);

    // When every reading fails, only the battery gauge becomes empty. The charging state, memory
    // and disk figures keep their last values.
    readings->batteryValue.reset();
    readings->ticks.reset();
    readings->memoryValue.reset();
    readings->disk.reset();
    queue->advance(2);
    EXPECT_FALSE(system->battery()) << "no battery hides its gauge";
    EXPECT_TRUE(system->charging()) << "the power state stays as it was";
    EXPECT_EQ(system->memory(), 0.4);
    EXPECT_EQ(system->diskFree(), 250e9);
    EXPECT_EQ(system->diskUsed(), 0.75);

    // A volume that reports no size leaves the disk figures; memory is capped at all of it.
    readings->disk = SystemReadings::Disk{0, 0};
    readings->memoryValue = 1.3;
    queue->advance(2);
    EXPECT_EQ(system->diskUsed(), 0.75);
    EXPECT_EQ(system->memory(), 1.0);
}

// After the store is released, the queue must hold no timer, so nothing can call into the freed
// store.
TEST_F(SystemStoreTest, AStoreGoneWhileSamplingLeavesNoTimerBehind) {
    system->setActive(true);
    system.reset();
    queue->advance(10); // would touch freed memory if the timer outlived the store
    EXPECT_EQ(queue->pendingTimers(), 0u);
}

TEST_F(SystemStoreTest, DemonstrationFiguresAreSetFromOutside) {
    fillDemonstration(*system);
    EXPECT_EQ(system->battery(), 0.82);
    EXPECT_FALSE(system->charging());
    EXPECT_EQ(system->cpu(), 0.23);
    EXPECT_EQ(system->memory(), 0.61);
    EXPECT_EQ(system->diskUsed(), 0.74);
    EXPECT_EQ(system->diskFree(), 131e9);
    // Filling demonstration figures must not trigger a sample.
    EXPECT_EQ(readings->samples, 0) << "setting the figures samples nothing";
}
