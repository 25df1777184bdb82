#include "QtCamera.h"

#include <QCamera>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>
#include <cmath>
#include <mutex>

namespace {
// A medium resolution: the camera's format nearest to 640 × 480 in pixel count, at a usable rate.
std::optional<QCameraFormat> mediumFormat(const QCameraDevice& device) {
    std::optional<QCameraFormat> best;
    double bestDistance = 0;
    for (const QCameraFormat& f : device.videoFormats()) {
        if (f.isNull() || f.maxFrameRate() < 10) continue;
        const double pixels = double(f.resolution().width()) * f.resolution().height();
        const double distance = std::abs(std::log(pixels / (640.0 * 480.0)));
        if (!best || distance < bestDistance) {
            best = f;
            bestDistance = distance;
        }
    }
    return best;
}

// A frame over the pixels of `image` (32-bit RGB), which it keeps.
CameraFrame frameOf(QImage image) {
    auto kept = std::make_shared<const QImage>(std::move(image));
    CameraFrame frame;
    frame.width = kept->width();
    frame.height = kept->height();
    frame.stride = std::size_t(kept->bytesPerLine()) / sizeof(std::uint32_t);
    frame.pixels = reinterpret_cast<const std::uint32_t*>(kept->constBits());
    frame.owner = std::move(kept);
    return frame;
}

// The camera of one stream: its thread, and the capture objects that live on it.
class Session : public std::enable_shared_from_this<Session> {
public:
    explicit Session(Camera::FrameHandler handler) : handler_(std::move(handler)) {
        thread_ = new QThread;
        thread_->setObjectName(QString::fromLatin1(QtCamera::threadName));
        QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
        context_ = new QObject;
        context_->moveToThread(thread_);
        thread_->start();
    }

    // Runs `step` on the camera thread, after every step queued before it.
    void queue(std::function<void(Session&)> step) {
        auto self = shared_from_this();
        QMetaObject::invokeMethod(
            context_, [self, step] { step(*self); }, Qt::QueuedConnection);
    }

    void start(const QtCamera::DevicePicker& pick) {
        const auto device = pick ? pick() : std::nullopt;
        if (!device || device->isNull()) return; // no camera: nothing is handed over
        camera_ = new QCamera(*device, context_);
        if (auto format = mediumFormat(*device)) camera_->setCameraFormat(*format);
        capture_ = new QMediaCaptureSession(context_);
        sink_ = new QVideoSink(context_);
        capture_->setCamera(camera_);
        capture_->setVideoSink(sink_);
        // Frames are converted and mirrored here, so the preview only draws them. Frames still
        // queued when the session has ended find it gone.
        std::weak_ptr<Session> weak = weak_from_this();
        QObject::connect(sink_, &QVideoSink::videoFrameChanged, context_, [weak](const QVideoFrame& frame) {
            auto self = weak.lock();
            if (!self) return;
            QImage image = frame.toImage();
            if (!image.isNull())
                self->deliver(frameOf(image.mirrored(true, false).convertToFormat(QImage::Format_RGB32)));
        });
        // A camera that another program holds, or that goes away: black again, nothing reported.
        auto black = [weak] {
            if (auto self = weak.lock()) self->deliver(CameraFrame());
        };
        QObject::connect(camera_, &QCamera::errorOccurred, context_, black);
        QObject::connect(camera_, &QCamera::activeChanged, context_, [black](bool active) {
            if (!active) black();
        });
        camera_->start();
    }

    // Stops the camera (its light goes off) and ends the thread; the last step on it.
    void finish() {
        if (camera_) camera_->stop();
        delete capture_;
        delete camera_;
        delete sink_;
        capture_ = nullptr;
        camera_ = nullptr;
        sink_ = nullptr;
        // This step runs as an event of the context itself, which therefore goes when the thread ends.
        context_->deleteLater();
        thread_->quit();
    }

    // The stream's owner lets go: from now on frames are dropped.
    void detach() {
        std::lock_guard lock(mutex_);
        handler_ = nullptr;
    }

private:
    void deliver(CameraFrame frame) {
        // Handed over under the lock, so that once detach() has returned no frame reaches the owner.
        std::lock_guard lock(mutex_);
        if (handler_) handler_(std::move(frame));
    }

    QThread* thread_ = nullptr;
    QObject* context_ = nullptr;
    QCamera* camera_ = nullptr;
    QMediaCaptureSession* capture_ = nullptr;
    QVideoSink* sink_ = nullptr;
    std::mutex mutex_;
    Camera::FrameHandler handler_;
};

class QtCameraStream : public CameraStream {
public:
    QtCameraStream(const QtCamera::DevicePicker& pick, Camera::FrameHandler frame)
        : session_(std::make_shared<Session>(std::move(frame))) {
        session_->queue([pick](Session& s) { s.start(pick); });
    }
    ~QtCameraStream() override {
        session_->detach();
        session_->queue([](Session& s) { s.finish(); });
    }

private:
    std::shared_ptr<Session> session_;
};
} // namespace

std::optional<QCameraDevice> QtCamera::defaultCamera() {
    QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return std::nullopt;
    return device;
}

QtCamera::QtCamera(DevicePicker pick) : pick_(std::move(pick)) {}

std::unique_ptr<CameraStream> QtCamera::open(FrameHandler frame) {
    return std::make_unique<QtCameraStream>(pick_, std::move(frame));
}
