#include "NotchFixture.h"

using namespace qui;

TEST_F(NotchTest, TheToDoTabCountsOpenTasksAndTheShelfTabShelvedFiles) {
    // The number on a tab's top right corner, empty when it shows none: it starts right of the
    // symbol's centre and within a few points of its edge (tabs are 33 points apart).
    auto badgeOn = [this](const char* tabSymbol) {
        const QRectF tab = find(tabSymbol).frame;
        QString shown;
        for (int n = 0; n <= 5; ++n)
            for (const auto& text : host->layout().findAll(QString::number(n)))
                if (text.frame.left() > tab.center().x() && text.frame.left() < tab.right() + 10 &&
                    text.frame.top() < tab.center().y())
                    shown = QString::number(n);
        return shown;
    };
    open(NotchModel::Mode::home());
    EXPECT_EQ(badgeOn("checklist"), "") << "no badge below 1";
    EXPECT_EQ(badgeOn("tray.full.fill"), "");

    hub->todos->add("one");
    hub->todos->add("two");
    hub->todos->add("three");
    hub->todos->toggle(hub->todos->items().front());
    hub->shelf->add({"/tmp/a.pdf"});
    settle();
    EXPECT_EQ(badgeOn("checklist"), "2") << "done tasks are not counted";
    EXPECT_EQ(badgeOn("tray.full.fill"), "1");
    EXPECT_EQ(badgeOn("note.text"), "") << "other tabs have none";
}

TEST_F(NotchTest, ABadgeStaysBelowTheTopOfTheScreenOnEveryBand) {
    // The badge's capsule is 13 points tall around its number; its top must stay on screen (at or
    // below the top of the panel) so that the number can be read. Over a 32-point band and in the
    // island it rises 4 points above the tab as it always did.
    struct Case {
        NotchModel::Size band;
        bool island;
        double capsuleTop;
    };
    hub->todos->add("one");
    for (const Case& c : {Case{{190, 24}, false, 1}, Case{{200, 28}, false, 1}, Case{{200, 32}, false, 1},
                          Case{{200, 38}, false, 4}, Case{{58, 24}, true, 8}}) {
        SCOPED_TRACE(testing::Message() << c.band.height << (c.island ? " island" : ""));
        model->notch = c.band;
        model->island.set(c.island);
        open(NotchModel::Mode::home());
        const QRectF tab = find("checklist").frame;
        const auto number = find("1").frame;
        ASSERT_FALSE(number.isEmpty());
        EXPECT_NEAR(number.center().y() - 6.5, c.capsuleTop, 0.01);
        EXPECT_GT(number.left(), tab.center().x());
        model->collapse();
        settle();
    }
}
