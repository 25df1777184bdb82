#include "interface/notch/MorePanel.h"
#include "support/widgets/PageFixture.h"
#include "miniapps/AppsStore.h"
#include "ui/TextNode.h"

using namespace qui;

class MorePanelTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        open(NotchMode::more());
        apps = std::make_shared<AppsStore>(/*persist*/ false);
        show([this] { return MorePanel(apps, [this](AppID id) { opened.push_back(id); }); });
    }
    QRectF tileTitle(AppID id) { return find(QString::fromUtf8(title(id).data())).frame; }

    std::shared_ptr<AppsStore> apps;
    std::vector<AppID> opened;
};

TEST_F(MorePanelTest, TwelveAppsFillThreeRowsOfFourInOrder) {
    auto heading = find("All mini apps");
    ASSERT_TRUE(heading);
    host->setSize({508, 400});
    queue->drain();
    // Columns (508 - 3 × 8) / 4 = 121 wide; tiles 38 tall and 8 apart.
    const auto& ids = allAppIDs();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The title follows the 18-point icon column and 7 points of spacing.
        const QRectF t = tileTitle(ids[i]);
        const double col = double(i % 4), row = double(i / 4);
        EXPECT_NEAR(t.left(), col * 129 + 10 + 18 + 7, 1e-6) << rawValue(ids[i]);
        EXPECT_NEAR(t.center().y(), heading.frame.bottom() + 8 + row * 46 + 19, 1e-6) << rawValue(ids[i]);
    }
}

TEST_F(MorePanelTest, ATileOpensItsAppAnywhereOnIt) {
    // The right end of the shelf's tile, past its title, on the tile's own background.
    const QRectF shelf = tileTitle(AppID::shelf);
    click({129 + 121 - 3, shelf.center().y()});
    EXPECT_EQ(opened, std::vector<AppID>{AppID::shelf});
    click(tileTitle(AppID::note).center());
    EXPECT_EQ(opened.back(), AppID::note);
    click({125, shelf.center().y()}); // between two tiles
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(MorePanelTest, AppsSwitchedOffLeaveTheGridAndComeBackInTheirPlace) {
    apps->setOn(AppID::shelf, false);
    queue->drain();
    EXPECT_FALSE(find("File shelf"));
    EXPECT_NEAR(tileTitle(AppID::clipboard).left(), find("Music & files").frame.left() + 129, 1e-6)
        << "the next app takes its place";
    apps->setOn(AppID::shelf, true);
    queue->drain();
    EXPECT_NEAR(tileTitle(AppID::shelf).left(), find("Music & files").frame.left() + 129, 1e-6);
}

TEST_F(MorePanelTest, LongTitlesShrinkToEightyPercentThenAreCut) {
    struct Case {
        double width; // of the page
        bool shrinks; // some title is drawn smaller than 11 points
        bool cut;     // some title ends in an ellipsis
    } cases[] = {{900, false, false}, {508, true, false}, {330, true, true}};
    for (const auto& c : cases) {
        host->setSize({c.width, 300});
        queue->drain();
        bool shrunk = false, cutOff = false;
        for (AppID id : allAppIDs()) {
            auto t = find(QString::fromUtf8(title(id).data()));
            auto* text = static_cast<TextNode*>(t.node);
            ASSERT_EQ(t.lines.size(), 1u) << "one line";
            const double size = text->laidOut->font.size;
            EXPECT_GE(size, 11 * 0.8 - 1e-9);
            EXPECT_LE(size, 11);
            shrunk = shrunk || size < 11;
            if (t.lines[0].endsWith(u'…')) {
                cutOff = true;
                EXPECT_NEAR(size, 11 * 0.8, 0.5) << "cut only once shrunk as far as it goes";
            }
        }
        EXPECT_EQ(shrunk, c.shrinks) << c.width;
        EXPECT_EQ(cutOff, c.cut) << c.width;
    }
}
