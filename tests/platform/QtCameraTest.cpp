/*
 * Checks that QtCamera does its device lookup on its own thread, named "mirror.camera", not on the
 * main thread. With no device found, no frames reach the callback. Dropping the stream while the
 * lookup is blocked does not stall the main thread. The stop then runs after the start, and the
 * thread ends.
 */
#include "platform/QtCamera.h"
#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

TEST(QtCamera, WithoutACameraNothingIsHandedOverAndItsWorkRunsOnTheCameraThread) {
    std::atomic<bool> asked = false;
    QString thread;
    bool onMain = true;
    // The lookup notes which thread runs it and reports that there is no camera.
    QtCamera camera([&]() -> std::optional<QCameraDevice> {
        thread = QThread::currentThread()->objectName();
        onMain = QThread::currentThread() == qApp->thread();
        asked = true;
        return std::nullopt;
    });
    std::atomic<int> frames = 0;
    auto stream = camera.open([&](CameraFrame) { ++frames; });
    ASSERT_TRUE(spinUntil([&] { return asked.load(); }));
    EXPECT_EQ(thread, "mirror.camera");
    EXPECT_FALSE(onMain);
    stream.reset();
    EXPECT_EQ(frames, 0);
}

TEST(QtCamera, DroppingTheStreamWhileTheCameraStartsQueuesTheStopBehindTheStartAndEndsTheThread) {
    std::mutex mutex;
    std::condition_variable release;
    bool released = false;
    std::atomic<bool> starting = false;
    // A QPointer turns null once the QThread is deleted, which shows that the camera thread has
    // ended.
    QPointer<QThread> thread;
    QtCamera camera([&]() -> std::optional<QCameraDevice> {
        thread = QThread::currentThread();
        starting = true;
        std::unique_lock lock(mutex);
        release.wait(lock, [&] { return released; }); // a camera that is slow to open
        return std::nullopt;
    });
    auto stream = camera.open([](CameraFrame) {});
    ASSERT_TRUE(spinUntil([&] { return starting.load(); }));
    // Leaving the page does not wait for the camera: the main thread goes on at once.
    stream.reset();
    // The lookup is still blocked on the condition variable, so the thread must still exist.
    EXPECT_FALSE(thread.isNull()) << "the start is still under way";
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    release.notify_all();
    EXPECT_TRUE(spinUntil([&] { return thread.isNull(); })) << "after the start, the stop ends the thread";
}
