#include "interface/apps/mirror/CameraPreview.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {
bool spinUntil(const std::function<bool()>& done) {
    QDeadlineTimer limit(10000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
} // namespace

TEST(CameraPreview, WithoutACameraItStaysBlackAndItsWorkRunsOnTheCameraThread) {
    std::atomic<bool> asked = false;
    QString thread;
    bool onMain = true;
    CameraPreview preview([&]() -> std::optional<QCameraDevice> {
        thread = QThread::currentThread()->objectName();
        onMain = QThread::currentThread() == qApp->thread();
        asked = true;
        return std::nullopt;
    });
    ASSERT_TRUE(spinUntil([&] { return asked.load(); }));
    EXPECT_EQ(thread, "mirror.camera");
    EXPECT_FALSE(onMain);
    preview.resize(296, 180);
    QImage picture = preview.grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(148, 90)), QColor(Qt::black));
    EXPECT_EQ(QColor(picture.pixel(2, 2)), QColor(Qt::black));
    EXPECT_TRUE(preview.frame().isNull());
    preview.stop();
    preview.stop(); // a second stop is harmless
}

TEST(CameraPreview, StoppingWhileTheCameraStartsQueuesBehindTheStartAndEndsTheThread) {
    std::mutex mutex;
    std::condition_variable release;
    bool released = false;
    std::atomic<bool> starting = false;
    QPointer<QThread> thread;
    auto preview = std::make_unique<CameraPreview>([&]() -> std::optional<QCameraDevice> {
        thread = QThread::currentThread();
        starting = true;
        std::unique_lock lock(mutex);
        release.wait(lock, [&] { return released; }); // a camera that is slow to open
        return std::nullopt;
    });
    ASSERT_TRUE(spinUntil([&] { return starting.load(); }));
    // Leaving the page does not wait for the camera: the main thread goes on at once.
    preview.reset();
    EXPECT_FALSE(thread.isNull()) << "the start is still under way";
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    release.notify_all();
    EXPECT_TRUE(spinUntil([&] { return thread.isNull(); })) << "after the start, the stop ends the thread";
}

TEST(CameraPreview, AFrameFillsTheSurfaceCutToItsAspectInsideRoundedCorners) {
    CameraPreview preview([]() -> std::optional<QCameraDevice> { return std::nullopt; });
    preview.resize(100, 100);
    // Twice as wide as the surface: its middle half shows, a red half beside a blue half.
    QImage frame(200, 100, QImage::Format_RGB32);
    frame.fill(Qt::green);
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 150; ++x)
            frame.setPixel(x, y, x < 100 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    preview.present(frame);
    QImage picture = preview.grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(25, 50)), QColor(Qt::red));
    EXPECT_EQ(QColor(picture.pixel(75, 50)), QColor(Qt::blue));
    EXPECT_EQ(QColor(picture.pixel(2, 50)), QColor(Qt::red)) << "the edges of the frame are cut off";
    EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(Qt::black)) << "the corners are rounded";

    preview.stop();
    preview.present(frame);
    EXPECT_EQ(QColor(preview.grab().toImage().pixel(25, 50)), QColor(Qt::black)) << "stopped: black";
}
