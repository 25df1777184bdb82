#pragma once
#include "ui/NativeViews.h"

#include <QCameraDevice>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>

// The mirror's picture of the camera: black until the first frame, and for good when there is no
// camera, when it cannot be opened (another program holds it) or when it goes away while shown.
// Frames are mirrored and drawn to fill the surface (cut to its aspect), inside rounded corners.
//
// All camera work (finding the device, configuring, starting, stopping) runs in order on a thread of
// the preview's own, "mirror.camera", so none of it waits on the main thread; frames are handed to the
// main thread. Each preview opens the camera once; stop() (called when the view leaves) queues behind
// the start, so a preview that goes while the camera is still starting ends with it stopped, and
// the thread ends after it.
class CameraPreview : public qui::CameraSurface {
public:
    // Which camera to open; asked on the camera thread. By default the system's default video input,
    // none when there is no camera.
    using DevicePicker = std::function<std::optional<QCameraDevice>()>;
    static std::optional<QCameraDevice> defaultCamera();
    static constexpr const char* threadName = "mirror.camera";
    static constexpr double cornerRadius = 14;

    explicit CameraPreview(DevicePicker pick = defaultCamera, QWidget* parent = nullptr);
    ~CameraPreview() override;
    void stop() override;

    // The last frame shown, mirrored; null while the surface is black.
    const QImage& frame() const { return frame_; }
    // Shows a frame as the camera thread hands it over (mirrored already); a null image is black.
    // Ignored once the preview has stopped.
    void present(QImage frame);

    class Session;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::shared_ptr<Session> session_;
    QImage frame_;
};
