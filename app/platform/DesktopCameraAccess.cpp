/*
 * Decides camera permission by whether the sandbox marker file exists. Outside a sandbox every
 * call authorises at once. Inside one, request() asks the desktop portal and stores its verdict in
 * answer_, which status() reads.
 */
#include "DesktopCameraAccess.h"

#include "PortalRequest.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <system_error>

DesktopCameraAccess::DesktopCameraAccess()
    : DesktopCameraAccess(QDBusConnection::sessionBus(), "/.flatpak-info") {}

DesktopCameraAccess::DesktopCameraAccess(QDBusConnection bus, std::filesystem::path sandboxMarker)
    : bus_(std::move(bus)), marker_(std::move(sandboxMarker)) {}

DesktopCameraAccess::~DesktopCameraAccess() = default;

bool DesktopCameraAccess::sandboxed() const {
    std::error_code ignored;
    return std::filesystem::exists(marker_, ignored);
}

CameraAuthorization DesktopCameraAccess::status() {
    if (!sandboxed()) return CameraAuthorization::authorized;
    // A stored portal answer outranks the device listing below.
    if (answer_ == 1) return CameraAuthorization::authorized;
    if (answer_ == 0) return CameraAuthorization::denied;
    // Before any answer, a listed camera means the sandbox already exposes one.
    return QMediaDevices::videoInputs().isEmpty() ? CameraAuthorization::notDetermined
                                                  : CameraAuthorization::authorized;
}

void DesktopCameraAccess::request(std::function<void()> answered) {
    if (!sandboxed()) {
        answered();
        return;
    }
    request_ = PortalRequest::send(
        bus_, QStringLiteral("org.freedesktop.portal.Camera"), QStringLiteral("AccessCamera"), {}, {},
        acceptLimit, answerLimit, [this, answered](const PortalResponse& response) {
            // Any other response kind, or a nonzero code, is stored as refused, so later calls to
            // status() return denied.
            const bool granted = response.kind == PortalResponse::Kind::answered && response.code == 0;
            answer_ = granted ? 1 : 0;
            answered();
        });
}
