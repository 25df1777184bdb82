#include "interface/apps/mirror/CameraPreview.h"
#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {
// A camera whose frames the test hands over, from a thread of its own as a camera does; it notes
// whether its stream is still open.
class FakeCamera : public Camera {
public:
    class Stream : public CameraStream {
    public:
        explicit Stream(FakeCamera& camera) : camera_(camera) {}
        ~Stream() override {
            std::lock_guard lock(camera_.mutex);
            camera_.handler = nullptr;
        }

    private:
        FakeCamera& camera_;
    };

    std::unique_ptr<CameraStream> open(FrameHandler frame) override {
        ++opened;
        std::lock_guard lock(mutex);
        handler = std::move(frame);
        return std::make_unique<Stream>(*this);
    }
    bool streaming() {
        std::lock_guard lock(mutex);
        return bool(handler);
    }
    // Hands `image` over on another thread, as the camera's own thread does.
    void deliver(const QImage& image) {
        std::thread([this, image] {
            std::lock_guard lock(mutex);
            if (!handler) return;
            auto kept = std::make_shared<const QImage>(image.convertToFormat(QImage::Format_RGB32));
            handler(CameraFrame{kept->width(), kept->height(), std::size_t(kept->bytesPerLine() / 4),
                                reinterpret_cast<const std::uint32_t*>(kept->constBits()), kept});
        }).join();
    }

    int opened = 0;
    std::mutex mutex;
    FrameHandler handler;
};

QColor at(CameraPreview& preview, int x, int y) {
    return QColor(preview.grab().toImage().pixel(x, y));
}
} // namespace

TEST(CameraPreview, AFrameFillsTheSurfaceCutToItsAspectInsideRoundedCorners) {
    FakeCamera camera;
    CameraPreview preview(camera);
    EXPECT_EQ(camera.opened, 1);
    preview.resize(100, 100);
    EXPECT_EQ(at(preview, 50, 50), QColor(Qt::black)) << "black until the first frame";

    // Twice as wide as the surface: its middle half shows, a red half beside a blue half.
    QImage frame(200, 100, QImage::Format_RGB32);
    frame.fill(Qt::green);
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 150; ++x)
            frame.setPixel(x, y, x < 100 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    camera.deliver(frame);
    ASSERT_TRUE(spinUntil([&] { return !preview.frame().isNull(); })) << "the frame reaches the main thread";
    EXPECT_EQ(at(preview, 25, 50), QColor(Qt::red));
    EXPECT_EQ(at(preview, 75, 50), QColor(Qt::blue));
    EXPECT_EQ(at(preview, 2, 50), QColor(Qt::red)) << "the edges of the frame are cut off";
    EXPECT_EQ(at(preview, 0, 0), QColor(Qt::black)) << "the corners are rounded";

    // An empty frame (the camera failed or went away) is black again.
    camera.deliver(QImage());
    ASSERT_TRUE(spinUntil([&] { return preview.frame().isNull(); }));
    EXPECT_EQ(at(preview, 25, 50), QColor(Qt::black));
}

TEST(CameraPreview, StoppingClosesTheStreamAndLeavesTheSurfaceBlack) {
    FakeCamera camera;
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    {
        CameraPreview preview(camera);
        preview.resize(100, 100);
        camera.deliver(red);
        ASSERT_TRUE(spinUntil([&] { return !preview.frame().isNull(); }));
        // A frame already on its way when the page goes is not drawn.
        camera.deliver(red);
        preview.stop();
        EXPECT_FALSE(camera.streaming()) << "the camera stops with the preview";
        QCoreApplication::processEvents();
        EXPECT_TRUE(preview.frame().isNull());
        EXPECT_EQ(at(preview, 50, 50), QColor(Qt::black));
        preview.stop(); // a second stop is harmless
    }
    {
        CameraPreview preview(camera);
        EXPECT_TRUE(camera.streaming());
    }
    EXPECT_FALSE(camera.streaming()) << "a preview that goes without a stop closes its stream too";
    EXPECT_EQ(camera.opened, 2) << "each preview opens the camera once";
}
