#include "interface/apps/capture/CapturePanel.h"
#include "core/Applications.h"
#include "core/Bundle.h"
#include "support/TestSupport.h"
#include "support/widgets/PageFixture.h"

using namespace qui;

namespace {
class FakeApplications : public Applications {
public:
    std::optional<std::filesystem::path> scrivlet;
    std::optional<std::filesystem::path> pathForApplication(const std::string& id) override {
        return id == "local.scrivlet.app" ? scrivlet : std::nullopt;
    }
    std::optional<std::string> value(const std::filesystem::path&, const std::string&) override {
        return std::nullopt;
    }
    bool isRunning(const std::filesystem::path&) override { return false; }
    void open(const std::filesystem::path&) override {}
};
} // namespace

class CapturePanelTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        Applications::install(applications);
        std::filesystem::create_directories(bundleDir / "Resources");
        testing_support::writeText(bundleDir / "Resources" / "info.json", R"({"website": "maker.example"})");
        bundle::setRoot(bundleDir.path());
        open(NotchMode::app(AppID::capture));
    }
    void TearDown() override {
        bundle::setRoot({});
        Applications::install(nullptr);
        PageTest::TearDown();
    }
    void showPanel() {
        show([this] { return CapturePanel([this] { ++captures; }); });
    }
    std::shared_ptr<FakeApplications> applications = std::make_shared<FakeApplications>();
    testing_support::TempDir bundleDir;
    int captures = 0;
};

TEST_F(CapturePanelTest, WithScrivletInstalledTheButtonHandsTheCaptureOver) {
    applications->scrivlet = "/opt/scrivlet/local.scrivlet.app.desktop"; // outside the usual folders
    showPanel();
    ASSERT_TRUE(find("text.viewfinder"));
    auto line = find("Copy text from any part of the screen with Scrivlet.");
    ASSERT_TRUE(line);
    EXPECT_NEAR(line.color.alphaF(), 0.6, 0.005);
    EXPECT_NEAR(line.frame.center().x(), host->size().width() / 2, 1) << "centred on the page";
    EXPECT_FALSE(find("Get Scrivlet"));
    click(centre("Capture text"));
    EXPECT_EQ(captures, 1);
    EXPECT_TRUE(workspace->openedURLs.empty());
}

TEST_F(CapturePanelTest, WithoutScrivletTheButtonOpensTheMakersSiteAndInstallingShowsAtTheNextDrawing) {
    showPanel();
    ASSERT_TRUE(find("Copy text from images, videos and PDFs with Scrivlet."));
    EXPECT_FALSE(find("Capture text"));
    click(centre("Get Scrivlet"));
    EXPECT_EQ(workspace->openedURLs, std::vector<std::string>{"https://maker.example"});
    EXPECT_EQ(captures, 0);

    // Installed while the page is open: the next drawing offers the capture.
    applications->scrivlet = "/usr/share/applications/local.scrivlet.app.desktop";
    host->invalidate();
    queue->drain();
    EXPECT_TRUE(find("Capture text"));
}
