#include "CameraPreview.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// The frame's pixels as an image, without copying them; the image keeps the frame's owner.
QImage imageOf(const CameraFrame& frame) {
    if (frame.empty()) return QImage();
    auto* owner = new std::shared_ptr<const void>(frame.owner);
    return QImage(
        reinterpret_cast<const uchar*>(frame.pixels), frame.width, frame.height,
        qsizetype(frame.stride * sizeof(std::uint32_t)), QImage::Format_RGB32,
        [](void* kept) { delete static_cast<std::shared_ptr<const void>*>(kept); }, owner);
}
} // namespace

CameraPreview::CameraPreview(Camera& camera, QWidget* parent) : qui::CameraSurface(parent) {
    // The stream hands nothing over once it has been dropped, which the preview does before it goes.
    stream_ = camera.open([this](CameraFrame frame) {
        QMetaObject::invokeMethod(
            this, [this, frame = std::move(frame)] { present(frame); }, Qt::QueuedConnection);
    });
}

CameraPreview::~CameraPreview() {
    stop();
}

void CameraPreview::stop() {
    if (!stream_) return;
    stream_.reset();
    frame_ = QImage();
    update();
}

void CameraPreview::present(const CameraFrame& frame) {
    if (!stream_) return;
    frame_ = imageOf(frame);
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
