#pragma once
#include <functional>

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
