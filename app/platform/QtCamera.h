#pragma once
#include "core/CameraAccess.h"

#include <QCameraDevice>
#include <functional>
#include <memory>
#include <optional>

// The camera through Qt Multimedia. Each stream works on a thread of its own, "mirror.camera", where
// every step (finding the device, configuring, starting, stopping) runs in order, so none of it
// waits on the caller's thread. A stream opens the camera once at a medium resolution; frames are
// converted and mirrored on that thread. Dropping the stream queues the stop behind the start, so a
// stream dropped while the camera is still starting ends with it stopped, and the thread ends after it.
class QtCamera : public Camera {
public:
    // Which camera to open; asked on the camera thread. By default the system's default video input,
    // none when there is no camera.
    using DevicePicker = std::function<std::optional<QCameraDevice>()>;
    static std::optional<QCameraDevice> defaultCamera();
    static constexpr const char* threadName = "mirror.camera";

    explicit QtCamera(DevicePicker pick = defaultCamera);
    std::unique_ptr<CameraStream> open(FrameHandler frame) override;

private:
    DevicePicker pick_;
};
