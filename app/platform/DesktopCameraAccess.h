#pragma once
#include "core/CameraAccess.h"

#include <QDBusConnection>
#include <atomic>
#include <filesystem>
#include <memory>

class PortalRequest;

// The camera permission of a Linux desktop. A local camera needs no permission: outside a sandbox the
// camera is always authorised (with no camera, the mirror is simply black). Inside a Flatpak sandbox
// the desktop portal's Camera access decides: authorised once a camera device can be listed (the
// sandbox then shows it) or the portal granted it, denied once it refused, not determined before.
class DesktopCameraAccess : public CameraAccess {
public:
    DesktopCameraAccess();
    // `sandboxMarker` is the file whose presence says the application runs sandboxed.
    DesktopCameraAccess(QDBusConnection bus, std::filesystem::path sandboxMarker);
    ~DesktopCameraAccess() override;

    CameraAuthorization status() override;
    void request(std::function<void()> answered) override;

    // How long the portal may take to accept the request, and then to report the user's answer.
    static constexpr double acceptLimit = 10;
    static constexpr double answerLimit = 120;

private:
    bool sandboxed() const;
    QDBusConnection bus_;
    std::filesystem::path marker_;
    std::atomic<int> answer_ = -1; // -1 not asked, 0 refused, 1 granted
    std::shared_ptr<PortalRequest> request_;
};
