#include "CameraPreview.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QPainterPath>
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
} // namespace

// The camera of one preview: its thread, and the capture objects that live on it.
class CameraPreview::Session : public std::enable_shared_from_this<Session> {
public:
    explicit Session(CameraPreview* preview) : preview_(preview) {
        thread_ = new QThread;
        thread_->setObjectName(QString::fromLatin1(threadName));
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

    void start(const DevicePicker& pick) {
        const auto device = pick ? pick() : std::nullopt;
        if (!device || device->isNull()) return; // no camera: the surface stays black
        camera_ = new QCamera(*device, context_);
        if (auto format = mediumFormat(*device)) camera_->setCameraFormat(*format);
        capture_ = new QMediaCaptureSession(context_);
        sink_ = new QVideoSink(context_);
        capture_->setCamera(camera_);
        capture_->setVideoSink(sink_);
        // Frames are converted and mirrored here, off the main thread, which only draws them. Frames
        // still queued when the session has ended find it gone.
        std::weak_ptr<Session> weak = weak_from_this();
        QObject::connect(sink_, &QVideoSink::videoFrameChanged, context_, [weak](const QVideoFrame& frame) {
            auto self = weak.lock();
            if (!self) return;
            QImage image = frame.toImage();
            if (!image.isNull())
                self->deliver(image.mirrored(true, false).convertToFormat(QImage::Format_RGB32));
        });
        // A camera that another program holds, or that goes away: black again, nothing reported.
        auto black = [weak] {
            if (auto self = weak.lock()) self->deliver(QImage());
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

    // The preview lets go: frames still on their way are dropped.
    void detach() {
        std::lock_guard lock(mutex_);
        preview_ = nullptr;
    }

private:
    void deliver(QImage image) {
        std::lock_guard lock(mutex_);
        if (!preview_) return;
        // Posted while the preview is known to live; Qt drops it if the preview goes first.
        CameraPreview* preview = preview_;
        QMetaObject::invokeMethod(
            preview, [preview, image = std::move(image)] { preview->present(image); }, Qt::QueuedConnection);
    }

    QThread* thread_ = nullptr;
    QObject* context_ = nullptr;
    QCamera* camera_ = nullptr;
    QMediaCaptureSession* capture_ = nullptr;
    QVideoSink* sink_ = nullptr;
    std::mutex mutex_;
    CameraPreview* preview_;
};

std::optional<QCameraDevice> CameraPreview::defaultCamera() {
    QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return std::nullopt;
    return device;
}

CameraPreview::CameraPreview(DevicePicker pick, QWidget* parent)
    : qui::CameraSurface(parent), session_(std::make_shared<Session>(this)) {
    session_->queue([pick = std::move(pick)](Session& s) { s.start(pick); });
}

CameraPreview::~CameraPreview() {
    stop();
}

void CameraPreview::stop() {
    if (!session_) return;
    session_->detach();
    session_->queue([](Session& s) { s.finish(); });
    session_.reset();
    frame_ = QImage();
    update();
}

void CameraPreview::present(QImage frame) {
    if (!session_) return;
    frame_ = std::move(frame);
    update();
}

void CameraPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (frame_.isNull() || width() <= 0 || height() <= 0) return;
    // Aspect fill: the frame covers the surface, and what overhangs is cut off evenly.
    const double scale = std::max(double(width()) / frame_.width(), double(height()) / frame_.height());
    const QSizeF shown(width() / scale, height() / scale);
    const QRectF source(QPointF((frame_.width() - shown.width()) / 2, (frame_.height() - shown.height()) / 2),
                        shown);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipPath(rounded);
    p.drawImage(QRectF(rect()), frame_, source);
}
