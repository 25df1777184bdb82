#include "NotchFixture.h"

using namespace qui;

TEST_F(NotchTest, TheMoreTabShowsTheGridAndATileOpensItsApp) {
    open(NotchModel::Mode::home());
    click(centre("ellipsis"));
    settle();
    ASSERT_TRUE(find("All mini apps")) << "the grid's heading";
    EXPECT_EQ(find("All mini apps").frame.left(), find("page.more").frame.left());
    // Colour picker is past the strip's eight tabs: the grid is the way to it.
    EXPECT_TRUE(find("eyedropper"));
    click(centre("Color picker"));
    settle();
    EXPECT_EQ(model->mode(), NotchModel::Mode::app(AppID::color));
    EXPECT_FALSE(find("All mini apps"));
}

TEST_F(NotchTest, ArrangingChangesTheStripAtOnceAndDoneGoesBackToSettings) {
    open(NotchModel::Mode::arrange());
    ASSERT_TRUE(find("page.arrange"));
    EXPECT_TRUE(find("Always on"));
    EXPECT_TRUE(find("tray.full.fill")) << "the shelf's tab";
    // The shelf's switch is the first (home has none).
    click(host->layout().findAll("Off")[0].frame.center());
    settle();
    EXPECT_FALSE(hub->apps->isOn(AppID::shelf));
    // Its tab has left the strip; only its row's icon is left, dimmed.
    auto shelfIcons = host->layout().findAll("tray.full.fill");
    ASSERT_EQ(shelfIcons.size(), 1u);
    EXPECT_GT(shelfIcons[0].frame.top(), find("strip").frame.bottom());
    EXPECT_NEAR(shelfIcons[0].color.alphaF(), 0.35, 0.005);
    // The gear stays selected on the arrange page; Done returns to the settings page.
    EXPECT_TRUE(sameColor(find("gearshape.fill").color, white(1)));
    click(centre("Done"));
    EXPECT_EQ(model->mode(), NotchModel::Mode::settings());
}
