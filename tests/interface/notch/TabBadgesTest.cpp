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
