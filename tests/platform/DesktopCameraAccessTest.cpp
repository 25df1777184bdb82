/*
 * Checks how DesktopCameraAccess settles camera permission. It depends on whether a flatpak-info
 * file exists and, inside a sandbox, on the portal's Response code. Outside, access is authorized
 * at once and the portal gets no call. Inside, status stays notDetermined until request, and
 * FakePortal's code then decides between authorized and denied. SetUp installs a ManualQueue as
 * the main queue and TearDown removes it, so each test starts with no queue installed.
 */
#include "platform/DesktopCameraAccess.h"
#include "FakePortal.h"
#include "core/ManualQueue.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testing_support::TempDir;
using testing_support::writeText;

class DesktopCameraAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.started()) << "dbus-daemon is needed";
        MainQueue::install(queue);
        client = std::make_unique<QDBusConnection>(bus.connect("mirror"));
    }
    void TearDown() override { MainQueue::install(nullptr); }
    // The file is written only when sandboxed is true; otherwise the path stays unwritten.
    DesktopCameraAccess access(bool sandboxed) {
        if (sandboxed) writeText(dir / "flatpak-info", "[Application]\nname=app.quillaby\n");
        return DesktopCameraAccess(*client, dir / "flatpak-info");
    }

    PrivateBus bus;
    FakePortal portal;
    TempDir dir;
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::unique_ptr<QDBusConnection> client;
};

TEST_F(DesktopCameraAccessTest, OutsideASandboxTheCameraNeedsNoPermission) {
    ASSERT_TRUE(portal.start(bus));
    auto camera = access(false);
    EXPECT_EQ(camera.status(), CameraAuthorization::authorized);
    bool answered = false;
    camera.request([&] { answered = true; });
    // Checked with no spinning, so the callback ran before request returned.
    EXPECT_TRUE(answered);
    EXPECT_TRUE(portal.calls.isEmpty()) << "nobody is asked";
}

TEST_F(DesktopCameraAccessTest, InASandboxThePortalsAnswerDecides) {
    // Code 0 grants access, while codes 1 and 2 and an absent portal all end as denied.
    struct Case {
        const char* name;
        bool portalRuns;
        uint code;
        CameraAuthorization after;
    } cases[] = {
        {"granted", true, 0, CameraAuthorization::authorized},
        {"refused", true, 1, CameraAuthorization::denied},
        {"failed", true, 2, CameraAuthorization::denied},
        {"no portal", false, 0, CameraAuthorization::denied},
    };
    for (const auto& c : cases) {
        // The fixture's portal is not on this bus, so the "no portal" case truly has no one to
        // answer.
        PrivateBus caseBus; // a bus of the case's own, with or without a portal
        FakePortal casePortal;
        casePortal.code = c.code;
        if (c.portalRuns) {
            ASSERT_TRUE(casePortal.start(caseBus));
        }
        writeText(dir / "flatpak-info", "[Application]\nname=app.quillaby\n");
        DesktopCameraAccess camera(caseBus.connect(QString("mirror-") + c.name), dir / "flatpak-info");
        // This machine has no camera for the sandbox to show: nothing is decided before asking.
        EXPECT_EQ(camera.status(), CameraAuthorization::notDetermined) << c.name;
        bool answered = false;
        camera.request([&] { answered = true; });
        ASSERT_TRUE(spinUntil([&] { return answered; })) << c.name;
        EXPECT_EQ(camera.status(), c.after) << c.name;
        // No call is recorded when the portal never started.
        if (c.portalRuns) {
            EXPECT_EQ(casePortal.calls, QStringList{"org.freedesktop.portal.Camera.AccessCamera"});
        }
    }
}
