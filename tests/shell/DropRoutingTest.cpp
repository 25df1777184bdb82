#include "shell/DropRouting.h"
#include "ModelFixture.h"
#include "support/TestSupport.h"

#include <filesystem>

using Mode = NotchModel::Mode;

class DropRoutingTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        model = makeModel();
        apps = std::make_shared<AppsStore>(false);
        routing = std::make_unique<DropRouting>(model, apps, [this] { ++layouts; });
        routing->keepOnShelf = [this](const Paths& paths) { shelved.push_back(paths); };
    }

    std::shared_ptr<NotchModel> model;
    std::shared_ptr<AppsStore> apps;
    std::unique_ptr<DropRouting> routing;
    std::vector<Paths> shelved;
    int layouts = 0;
};

TEST_F(DropRoutingTest, TheRightHalfOffersTheShelfWhileItIsOn) {
    routing->moved(0.7);
    EXPECT_TRUE(model->dropOnShelf());
    routing->moved(0.5);
    EXPECT_FALSE(model->dropOnShelf());
    routing->moved(1.2);
    EXPECT_TRUE(model->dropOnShelf()) << "the fraction is not clamped";

    apps->setOn(AppID::shelf, false);
    routing->moved(0.9);
    EXPECT_FALSE(model->dropOnShelf());

    apps->setOn(AppID::shelf, true);
    routing->keepOnShelf = nullptr;
    routing->moved(0.9);
    EXPECT_FALSE(model->dropOnShelf()) << "no shelf to keep files on yet";
}

TEST_F(DropRoutingTest, ADropOnTheShelfHalfOfTheDropPageGoesToTheShelf) {
    model->expand(Mode::drop());
    routing->inside(true);
    EXPECT_TRUE(model->dragInside());
    routing->moved(0.8);
    routing->dropped({"/tmp/a.png", "/tmp/b.pdf"});
    EXPECT_EQ(shelved, (std::vector<Paths>{{"/tmp/a.png", "/tmp/b.pdf"}}));
    EXPECT_FALSE(model->dragInside());
    EXPECT_EQ(model->mode(), Mode::app(AppID::shelf));
    EXPECT_EQ(layouts, 1);
}

TEST_F(DropRoutingTest, OtherDropsGoToTheModel) {
    struct Case {
        const char* what;
        Mode page;
        double fraction;
    } cases[] = {
        {"left half of the drop page", Mode::drop(), 0.3},
        {"shelf half of another page", Mode::app(AppID::todo), 0.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model->expand(c.page);
        routing->moved(c.fraction);
        routing->dropped({"/tmp/a.png"});
        EXPECT_EQ(model->mode(), Mode::actions());
        EXPECT_EQ(model->files(), (Paths{"/tmp/a.png"}));
        model->collapse();
        queue->advance(1);
    }
    EXPECT_TRUE(shelved.empty());
    EXPECT_EQ(layouts, 2);
}

TEST_F(DropRoutingTest, ADragLeavingClearsTheInsideState) {
    routing->inside(true);
    routing->inside(false);
    EXPECT_FALSE(model->dragInside());
}

TEST_F(DropRoutingTest, ShowArgument) {
    EXPECT_FALSE(applyShowArgument({"quillaby"}, *model));
    EXPECT_FALSE(applyShowArgument({"quillaby", "--other", "--show"}, *model));
    EXPECT_FALSE(model->expanded());

    EXPECT_TRUE(applyShowArgument({"quillaby", "--show"}, *model));
    EXPECT_TRUE(model->expanded());
    EXPECT_EQ(model->mode(), Mode::home());
}

TEST_F(DropRoutingTest, ShowArgumentWithFilesDropsThem) {
    const auto cwd = std::filesystem::current_path();
    testing_support::TempDir dir;
    std::filesystem::current_path(dir.path());
    EXPECT_TRUE(applyShowArgument({"quillaby", "--show", "one.png", "/tmp/two.jpg", "notes.xyz"}, *model));
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(model->expanded());
    EXPECT_EQ(model->mode(), Mode::actions());
    EXPECT_EQ(model->files(), (Paths{dir / "one.png", "/tmp/two.jpg"}))
        << "relative paths from the working folder";

    auto other = makeModel();
    EXPECT_TRUE(applyShowArgument({"quillaby", "--show", "/tmp/notes.xyz"}, *other));
    EXPECT_EQ(other->mode(), Mode::failed("Can't convert this kind of file yet"));
}
