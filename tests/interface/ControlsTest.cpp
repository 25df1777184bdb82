#include "interface/IconButton.h"
#include "interface/PillButton.h"
#include "interface/Segments.h"
#include "interface/TabButton.h"
#include "support/widgets/HostFixture.h"
#include "support/widgets/SameColor.h"

using namespace qui;

TEST(IconButton, IsItsSizePlusTenSquare) {
    for (auto [size, side] : {std::pair{11.0, 21.0}, {17.0, 27.0}, {22.0, 32.0}}) {
        Layout l = layout(IconButton("forward.fill", size, [] {}).id("b"), {300, 300});
        EXPECT_EQ(l.find("b").frame.size(), QSizeF(side, side)) << size;
        EXPECT_EQ(l.find("forward.fill").frame.size(), QSizeF(size, size));
    }
}

TEST_F(HostTest, IconButtonBrightensUnderThePointerAndTapsAnywhereInItsSquare) {
    int taps = 0;
    show([&] { return IconButton("xmark", 10, [&] { ++taps; }).id("b"); });
    EXPECT_TRUE(sameColor(find("xmark").color, white(0.85)));
    QRectF square = find("b").frame;
    host->pointerMoved(square.topLeft() + QPointF(1, 1)); // a transparent corner still counts
    queue->drain();
    EXPECT_TRUE(sameColor(find("xmark").color, white(1)));
    click(square.topLeft() + QPointF(1, 1));
    EXPECT_EQ(taps, 1);
    host->pointerLeft();
    queue->drain();
    EXPECT_TRUE(sameColor(find("xmark").color, white(0.85)));
}

TEST(TabButton, ShowsTheBadgeCappedAt99AndNoneBelowOne) {
    struct Case {
        int badge;
        QString shown; // empty: no badge
    };
    for (Case c :
         {Case{0, ""}, Case{-3, ""}, Case{1, "1"}, Case{99, "99"}, Case{100, "99"}, Case{5000, "99"}}) {
        Layout l = layout(TabButton("checklist", "To-do", false, c.badge, [] {}).id("tab"), {300, 300});
        QRectF tab = l.find("tab").frame;
        EXPECT_EQ(tab.size(), QSizeF(30, 22)) << c.badge;
        if (c.shown.isEmpty()) {
            for (QString s : {"0", "-3", "1", "99"})
                EXPECT_FALSE(l.find(s)) << c.badge;
            continue;
        }
        auto text = l.find(c.shown);
        ASSERT_TRUE(text) << c.badge;
        EXPECT_TRUE(sameColor(text.color, black()));
        EXPECT_FALSE(l.find(QString::number(c.badge)) && c.badge > 99);
        // The badge's capsule: at least 13 × 13, its top-trailing corner 4 right of and 4 above the tab's.
        QRectF badge;
        for (Node* n = text.node; n; n = n->parent)
            if (n->kindName() == std::string("Transform")) badge = l.describe(n).frame;
        EXPECT_GE(badge.width(), 13);
        EXPECT_EQ(badge.height(), 13);
        EXPECT_NEAR(badge.right(), tab.right() + 4, 1e-9);
        EXPECT_NEAR(badge.top(), tab.top() - 4, 1e-9);
    }
}

TEST_F(HostTest, TabButtonLooksFollowSelectionAndHover) {
    struct Case {
        bool selected, hover;
        double symbol, capsule;
    };
    for (Case c : {Case{false, false, 0.45, 0}, Case{false, true, 0.8, 0}, Case{true, false, 1, 0.18},
                   Case{true, true, 1, 0.18}}) {
        int taps = 0;
        show([&] { return TabButton("gearshape.fill", "Settings", c.selected, [&] { ++taps; }).id("tab"); });
        QRectF tab = find("tab").frame;
        if (c.hover)
            host->pointerMoved(tab.bottomLeft() + QPointF(1, -1));
        else
            host->pointerLeft();
        queue->drain();
        EXPECT_TRUE(sameColor(find("gearshape.fill").color, white(c.symbol))) << c.selected << c.hover;
        auto* capsule = find("tab").node;
        while (capsule && capsule->kindName() != std::string("Background"))
            capsule = capsule->children[0].get();
        ASSERT_TRUE(capsule);
        EXPECT_NEAR(host->layout().describe(capsule->children[0].get()).color.alphaF(), c.capsule, 0.005);
        EXPECT_EQ(host->tooltipAt(tab.center()), "Settings");
        click(tab.topLeft() + QPointF(1, 1));
        EXPECT_EQ(taps, 1);
    }
}

TEST_F(HostTest, PillButtonPadsItsTitleAndLightensOnHover) {
    int taps = 0;
    show([&] { return PillButton("Done", [&] { ++taps; }).id("pill"); });
    QRectF pill = find("pill").frame, title = find("Done").frame;
    EXPECT_NEAR(pill.width(), title.width() + 26, 1e-9);
    EXPECT_NEAR(pill.height(), title.height() + 12, 1e-9);
    auto fill = [&] { return host->layout().find("pill").color.alphaF(); };
    EXPECT_NEAR(fill(), 0.14, 0.005);
    // Drawn as presented: the same picture at another opacity is not taken from the cache.
    auto drawnAlpha = [&] {
        host->setScale(1);
        const QImage image = host->render();
        return qAlpha(image.pixel(int(pill.left() + 10), int(pill.center().y())));
    };
    EXPECT_NEAR(drawnAlpha(), 36, 1);
    host->pointerMoved(pill.center());
    queue->drain();
    EXPECT_NEAR(fill(), 0.28, 0.005);
    EXPECT_NEAR(drawnAlpha(), 71, 1);
    click(pill.center());
    EXPECT_EQ(taps, 1);
}

TEST_F(HostTest, SegmentsWriteOnEveryClickAndDoNotClamp) {
    int selection = 5;
    std::vector<int> writes;
    Binding<int> binding([&] { return selection; },
                         [&](int v) {
                             writes.push_back(v);
                             selection = v;
                             host->invalidate();
                         });
    show([&] { return Segments({"Automatic", "Notch", "Island"}, binding); });
    // Five is out of range: no segment is selected.
    for (QString s : {"Automatic", "Notch", "Island"})
        EXPECT_TRUE(sameColor(find(s).color, white(0.85))) << s.toStdString();
    click(centre("Notch"));
    EXPECT_EQ(writes, std::vector<int>{1});
    EXPECT_TRUE(sameColor(find("Notch").color, black()));
    EXPECT_TRUE(sameColor(find("Island").color, white(0.85)));
    click(centre("Notch")); // already selected: written again
    click(centre("Island"));
    EXPECT_EQ(writes, (std::vector<int>{1, 1, 2}));
    // The selected segment sits on a white capsule: its text's centre pixel is dark on white.
    QImage img = host->render();
    QPointF edge = find("Island").frame.topLeft() + QPointF(-4, 2);
    EXPECT_EQ(QColor(img.pixel(int(edge.x() * 2), int(edge.y() * 2))).lightness(), 255);
}
