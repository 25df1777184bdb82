/*
 * Checks the arrange panel, where the mini apps are put in order and switched on or off. It covers
 * the header and its Done callback, one row per entry in the store's order, the On/Off switch that
 * dims a row, and the chevrons that move an app while the rows slide. It also covers entries
 * listed twice and scrolling. The AppsStore is made with persistence on, so tests also read the
 * fixture's defaults to see each change written at once. shownOrder sorts apps by their title's
 * vertical centre, giving the order as drawn, not as stored.
 */
#include "interface/notch/ArrangePanel.h"
#include "support/widgets/PageFixture.h"
#include "miniapps/AppsStore.h"
#include "support/widgets/SameColor.h"

using namespace qui;

class ArrangePanelTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        open(NotchMode::arrange());
        // Persistence on: changes reach defaults, which the switch and chevron tests read.
        apps = std::make_shared<AppsStore>(/*persist*/ true);
        // Tall enough to lay every row out in view.
        host->setSize({508, 460});
        // Done calls back into the test; dones counts the calls.
        show([this] { return ArrangePanel(apps, [this] { ++dones; }); });
    }
    // The row of an app: its title's frame.
    QRectF titleOf(AppID id) { return find(QString::fromUtf8(title(id).data())).frame; }
    std::vector<AppID> shownOrder() {
        std::vector<std::pair<double, AppID>> ys;
        // Each app is placed by its title's centre; sorting the (y, id) pairs gives the drawn
        // top-to-bottom order.
        for (AppID id : allAppIDs())
            ys.push_back({titleOf(id).center().y(), id});
        std::sort(ys.begin(), ys.end());
        std::vector<AppID> out;
        for (auto& [y, id] : ys)
            out.push_back(id);
        return out;
    }
    // The n-th button of a kind in tree order (one per row, rows in order).
    QPointF button(const char* symbol, int n) {
        // findAll returns matches in tree order, so index n is the button on the n-th row.
        return host->layout().findAll(symbol)[std::size_t(n)].frame.center();
    }

    std::shared_ptr<AppsStore> apps;
    int dones = 0;
};

TEST_F(ArrangePanelTest, TheHeaderExplainsTheStripAndDoneLeaves) {
    auto heading = find("Mini apps"), hint = find("The first 8 sit beside the notch. The rest go under ···");
    ASSERT_TRUE(heading && hint);
    EXPECT_EQ(heading.frame.left(), 0);
    // The hint starts 8 after the heading and is drawn at half opacity.
    EXPECT_NEAR(hint.frame.left(), heading.frame.right() + 8, 1e-9);
    EXPECT_NEAR(hint.color.alphaF(), 0.5, 0.005);
    auto done = find("Done");
    // Done's right edge is 13 in from the 508-point page.
    EXPECT_NEAR(done.frame.right(), 508 - 13, 1e-9);
    click(done.frame.center());
    EXPECT_EQ(dones, 1);
}

TEST_F(ArrangePanelTest, EveryAppHasARowInTheUsersOrderAndHomeIsAlwaysOn) {
    apps->order.set({AppID::timer, AppID::home, AppID::shelf, AppID::clipboard, AppID::todo, AppID::note,
                     AppID::calendar, AppID::system, AppID::color, AppID::mirror, AppID::capture,
                     AppID::recents});
    apps->off.set({AppID::mirror});
    queue->drain();
    // The rows follow the order that was set, not the order of allAppIDs.
    EXPECT_EQ(shownOrder(), apps->order());
    // Rows 30 tall, 3 apart, each with its up and down button and, but for home, its switch.
    EXPECT_NEAR(titleOf(AppID::home).center().y() - titleOf(AppID::timer).center().y(), 33, 1e-9);
    EXPECT_EQ(host->layout().findAll("chevron.up").size(), 12u);
    EXPECT_EQ(host->layout().findAll("chevron.down").size(), 12u);
    EXPECT_EQ(host->layout().findAll("Off").size(), 11u);
    auto always = find("Always on");
    ASSERT_TRUE(always);
    EXPECT_NEAR(always.frame.center().y(), titleOf(AppID::home).center().y(), 1e-9);
    // 9 in from the page's edge and half of a 78-wide frame: 508 - 9 - 39 = 460.
    EXPECT_NEAR(always.frame.center().x(), 508 - 9 - 39, 1.0) << "in a frame 78 wide at the row's end";
    // The icon sits in a column 22 wide, 9 in from the row's edge, the title 9 after it.
    auto icon = find("doc.on.clipboard.fill");
    // The icon's centre is the 9 of inset plus half the 22-point column, 20; the title starts at 9
    // + 22 + 9 = 40.
    EXPECT_NEAR(icon.frame.center().x(), 9 + 11, 1e-9);
    EXPECT_NEAR(titleOf(AppID::clipboard).left(), 9 + 22 + 9, 1e-9);
}

TEST_F(ArrangePanelTest, SwitchingAnAppOffDimsItsRowAndOnAgainRestoresIt) {
    auto title = find("Clipboard"), icon = find("doc.on.clipboard.fill");
    EXPECT_NEAR(title.color.alphaF(), 0.95, 0.005);
    EXPECT_NEAR(icon.color.alphaF(), 0.9, 0.005);
    // Rows in order: home has no switch, so the clipboard's is the second.
    auto offs = host->layout().findAll("Off");
    click(offs[1].frame.center());
    EXPECT_FALSE(apps->isOn(AppID::clipboard));
    // The list of apps switched off is written to defaults as an array of names at the click.
    EXPECT_EQ(defaults->object("appsOff"), Value(Array{"clipboard"})) << "saved at once";
    EXPECT_NEAR(find("Clipboard").color.alphaF(), 0.4, 0.005);
    EXPECT_NEAR(find("doc.on.clipboard.fill").color.alphaF(), 0.35, 0.005);
    // In the switch, the selected segment's label is drawn black.
    EXPECT_TRUE(sameColor(host->layout().findAll("Off")[1].color, black())) << "Off is the selected segment";
    EXPECT_NEAR(find("File shelf").color.alphaF(), 0.95, 0.005) << "other rows keep their look";

    // On in the same row switches the clipboard back.
    click(host->layout().findAll("On")[1].frame.center());
    EXPECT_TRUE(apps->isOn(AppID::clipboard));
    EXPECT_NEAR(find("Clipboard").color.alphaF(), 0.95, 0.005);
}

TEST_F(ArrangePanelTest, TheChevronsMoveTheAppAndTheRowsSlide) {
    const QRectF homeBefore = titleOf(AppID::home);
    // Down on the first row swaps home with the app below it, the shelf.
    click(button("chevron.down", 0));
    const std::vector<AppID> moved = {AppID::shelf, AppID::home};
    EXPECT_EQ(std::vector<AppID>(apps->order().begin(), apps->order().begin() + 2), moved);
    EXPECT_EQ(defaults->object("appOrder")->as<Array>()->front(), Value("shelf")) << "saved at once";
    // Halfway through the 0.15 s ease the row is between its places.
    queue->advance(0.075);
    const double y = titleOf(AppID::home).top();
    EXPECT_GT(y, homeBefore.top() + 1);
    // Rows are 33 apart, so at the end of the slide home's title sits 33 lower.
    EXPECT_LT(y, homeBefore.top() + 33 - 1);
    queue->advance(0.2);
    EXPECT_NEAR(titleOf(AppID::home).top(), homeBefore.top() + 33, 1e-6);
    EXPECT_EQ(shownOrder(), apps->order());

    // Up on the first row and down on the last change nothing.
    const auto order = apps->order();
    // Counts writes to defaults so that a move which changes nothing can be shown not to save.
    const int writes = defaults->writes();
    click(button("chevron.up", 0));
    // With twelve rows, index 11 is the last row's down button.
    click(button("chevron.down", 11));
    queue->advance(0.3);
    EXPECT_EQ(apps->order(), order);
    EXPECT_EQ(defaults->writes(), writes);
}

TEST_F(ArrangePanelTest, ARowsOfAnAppListedTwiceKeepTheirOwnPlaces) {
    apps->order.set({AppID::todo, AppID::home, AppID::todo});
    queue->drain();
    auto todos = host->layout().findAll("To-do");
    ASSERT_EQ(todos.size(), 2u);
    EXPECT_NEAR(todos[1].frame.top() - todos[0].frame.top(), 66, 1e-9);
}

TEST_F(ArrangePanelTest, TheRowsScrollInTheOpenNotch) {
    // A page 190 tall holds only some of the rows, and the recents row starts below it.
    host->setSize({508, 190});
    queue->drain();
    const QRectF last = titleOf(AppID::recents);
    EXPECT_GT(last.top(), 190) << "below the page at first";
    // An upward wheel of 400 over the rows scrolls them; after a second the recents row is fully
    // in view, while Done's drawn frame still equals its layout frame.
    host->wheel({254, 120}, {0, -400});
    queue->advance(1);
    EXPECT_LT(titleOf(AppID::recents).bottom(), 190);
    EXPECT_NEAR(find("Done").frame.top(), find("Done").layoutFrame.top(), 1e-9) << "the header stays";
}
