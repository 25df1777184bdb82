#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// Whether the application may use the camera.
enum class CameraAuthorization { notDetermined, restricted, denied, authorized };

// The camera permission. Main thread only, except that an answer may come on any thread.
class CameraAccess {
public:
    virtual ~CameraAccess() = default;
    virtual CameraAuthorization status() = 0;
    // Asks the user for the camera; `answered` runs once the answer is in (on any thread), after which
    // status() tells it.
    virtual void request(std::function<void()> answered) = 0;
};

// One picture from the camera, already mirrored as a mirror shows it: `width` × `height` pixels of
// 0xffRRGGBB, each row `stride` pixels after the one before. `owner` keeps the pixels alive, so a
// frame is passed on without copying them. An empty frame (no pixels) stands for black.
struct CameraFrame {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    const std::uint32_t* pixels = nullptr;
    std::shared_ptr<const void> owner;

    bool empty() const { return !pixels || width <= 0 || height <= 0; }
};

// The pictures of an opened camera. Dropping it stops the camera (its light goes off) without waiting
// for the device; no frame is handed over once it has been dropped.
class CameraStream {
public:
    virtual ~CameraStream() = default;
};

// The system's default camera.
class Camera {
public:
    using FrameHandler = std::function<void(CameraFrame)>;
    virtual ~Camera() = default;
    // Opens the camera for one preview. Finding, opening, starting and stopping the device never wait
    // on the caller's thread; `frame` runs on the camera's own thread with each picture, and with an
    // empty frame when the camera fails, goes away or is held by another program. Without a camera
    // nothing is handed over.
    virtual std::unique_ptr<CameraStream> open(FrameHandler frame) = 0;
};
