/*
 * Tests the mirror panel's camera permission flow and the lifetime of its camera surface. The
 * permission is a fake whose answer arrives on another thread, and the surface factory counts the
 * surfaces it makes and stops. FakeCameraAccess::request joins its thread, so when request
 * returns, current already holds afterAsking and answered has run. camera() finds the panel's
 * native camera node in the current layout, so tests can tell the invitation, the refusal text and
 * the live camera apart.
 */
#include "interface/apps/mirror/MirrorPanel.h"
#include "support/widgets/PageFixture.h"
#include "ui/NativeNode.h"

#include <thread>

using namespace qui;

namespace {
// A permission the test decides; the answer to a request comes on another thread, as it may.
class FakeCameraAccess : public CameraAccess {
public:
    CameraAuthorization current = CameraAuthorization::notDetermined;
    CameraAuthorization afterAsking = CameraAuthorization::authorized;
    int requests = 0;
    CameraAuthorization status() override { return current; }
    // The thread sets current before calling answered, so anything the callback rebuilds reads the
    // new status.
    void request(std::function<void()> answered) override {
        ++requests;
        std::thread([this, answered] {
            current = afterAsking;
            answered();
        }).join();
    }
};

// A camera surface that notes whether it was stopped.
class NotedSurface : public CameraSurface {
public:
    // stops_ points at the fixture's counter, which the test reads after the page goes.
    explicit NotedSurface(int* stops) : stops_(stops) {}
    void stop() override { ++*stops_; }

private:
    int* stops_;
};
} // namespace

class MirrorPanelTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        open(NotchMode::app(AppID::mirror));
    }
    void showPanel() {
        show([this] {
            // Each call counts one new camera. The test compares cameras with stops to see that no
            // surface is reused.
            return MirrorPanel(access, [this]() -> CameraSurface* {
                ++cameras;
                return new NotedSurface(&stops);
            });
        });
    }
    // The camera's native node in the current layout, if any.
    Layout::Found camera() {
        Layout l = host->layout();
        std::function<Node*(Node*)> walk = [&](Node* n) -> Node* {
            if (!n) return nullptr;
            if (n->kindName() == std::string("Native")) return n;
            for (auto& c : n->children)
                if (auto* hit = walk(c.get())) return hit;
            return nullptr;
        };
        Node* found = walk(l.root());
        return found ? l.describe(found) : Layout::Found{};
    }
    std::shared_ptr<FakeCameraAccess> access = std::make_shared<FakeCameraAccess>();
    int cameras = 0;
    int stops = 0;
};

// Before permission there is only the invitation, at 0.6 opacity. One request then switches the
// page to the camera.
TEST_F(MirrorPanelTest, FirstUseInvitesAndAllowingShowsTheCameraWithoutReopening) {
    showPanel();
    auto invitation = find("Check how you look before a call.");
    ASSERT_TRUE(invitation);
    EXPECT_NEAR(invitation.color.alphaF(), 0.6, 0.005);
    EXPECT_FALSE(camera());
    click(centre("Allow the camera"));
    queue->drain();
    EXPECT_EQ(access->requests, 1);
    auto view = camera();
    ASSERT_TRUE(view) << "the answer switches the page to the camera";
    EXPECT_FALSE(find("Allow the camera"));
    // The camera view is 296 wide, centred at 254 (half the 508-point page), and 190 tall, the
    // page's height.
    EXPECT_NEAR(view.frame.width(), 296, 1e-6);
    EXPECT_NEAR(view.frame.center().x(), 254, 1e-6);
    EXPECT_NEAR(view.frame.height(), 190, 1e-6) << "as tall as the page";
}

TEST_F(MirrorPanelTest, ARefusalOrARestrictionShowsWhereToTurnItOnWithNoButton) {
    for (auto state : {CameraAuthorization::denied, CameraAuthorization::restricted}) {
        access->current = state;
        // freshHost builds the page anew so that it reads the new status from the start.
        freshHost();
        showPanel();
        EXPECT_TRUE(find(
            "Camera access is off. Turn it on in System Settings \u203A Privacy & Security \u203A Camera."));
        EXPECT_FALSE(find("Allow the camera"));
        EXPECT_FALSE(camera());
    }
    access->current = CameraAuthorization::notDetermined;
    // A request that ends in refusal shows the same settings text as a status that was already
    // denied.
    access->afterAsking = CameraAuthorization::denied;
    freshHost();
    showPanel();
    click(centre("Allow the camera"));
    queue->drain();
    EXPECT_TRUE(
        find("Camera access is off. Turn it on in System Settings \u203A Privacy & Security \u203A Camera."));
}

TEST_F(MirrorPanelTest, EveryVisitMakesANewCameraAndLeavingStopsIt) {
    access->current = CameraAuthorization::authorized;
    showPanel();
    ASSERT_TRUE(camera());
    auto* widget = static_cast<NativeNode*>(camera().node)->widget();
    ASSERT_TRUE(widget);
    EXPECT_EQ(cameras, 1);
    // Switching the mode to home without animation and showing an empty page takes the panel away.
    // That is what stops its surface.
    withAnimation(std::nullopt, [&] { model->mode.set(NotchMode::app(AppID::home)); });
    show([] { return EmptyView(); });
    EXPECT_EQ(stops, 1) << "the camera stops when the page goes";
    showPanel();
    ASSERT_TRUE(camera());
    // A second visit calls the factory again instead of keeping the first surface.
    EXPECT_EQ(cameras, 2) << "nothing is kept between visits";
}
