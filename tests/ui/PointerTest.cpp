#include "core/Published.h"
#include "support/widgets/HostFixture.h"

using namespace qui;

namespace {
// A row that shows whether the pointer is over it.
View row(const QString& name) {
    return Hover([name](bool hover) {
        return Text(name + (hover ? " (hover)" : ""))
            .frame({.maxWidth = infinity})
            .frame(std::nullopt, 30)
            .id(name);
    });
}
} // namespace

TEST_F(HostTest, HoverFollowsThePointerAndTheTreeUnderIt) {
    Published<std::vector<QString>> names(std::vector<QString>{"one", "two"});
    show([&] {
        return VStack(0, {ForEach(
                              names(), [](const QString& s) { return s; }, row),
                          Spacer(0)});
    });
    QPointF first = centre("one");
    host->pointerMoved(first);
    queue->drain();
    EXPECT_TRUE(find("one (hover)"));
    host->pointerMoved(centre("two"));
    queue->drain();
    EXPECT_FALSE(find("one (hover)"));
    EXPECT_TRUE(find("two (hover)"));
    // The list changes under a still pointer: the row now under it is hovered, the one that moved away is
    // not.
    host->pointerMoved(first);
    queue->drain();
    names.set({"zero", "one", "two"});
    queue->drain();
    queue->drain();
    EXPECT_TRUE(find("zero (hover)"));
    EXPECT_FALSE(find("one (hover)"));
    host->pointerLeft();
    queue->drain();
    EXPECT_FALSE(find("zero (hover)"));
}

TEST_F(HostTest, TheInnermostTapHandlerUnderThePointerWins) {
    std::vector<std::string> taps;
    show([&] {
        return HStack(0,
                      {
                          Rectangle().frame(40, 40).id("button").onTap([&] { taps.push_back("button"); }),
                          Rectangle().frame(40, 40).id("plain"),
                          Rectangle()
                              .frame(40, 40)
                              .id("covered")
                              .onTap([&] { taps.push_back("covered"); })
                              .overlay(
                                  Rectangle().fill(red).id("cover").onTap([&] { taps.push_back("cover"); })),
                      })
            .onTap([&] { taps.push_back("row"); })
            .onTap(2, [&] { taps.push_back("row twice"); });
    });
    click(centre("button"));
    click(centre("plain"));
    click(centre("covered")); // the overlay is in front
    EXPECT_EQ(taps, (std::vector<std::string>{"button", "row", "cover"}));
    taps.clear();
    // A double click on the row: one tap, then the double tap.
    click(centre("plain"), 1);
    click(centre("plain"), 2);
    // A double click on the button: two taps of its own, none for the row.
    click(centre("button"), 1);
    click(centre("button"), 2);
    EXPECT_EQ(taps, (std::vector<std::string>{"row", "row twice", "button", "button"}));
    taps.clear();
    // Pressed on the button, released elsewhere: no tap.
    host->pressed(centre("button"));
    host->released(centre("plain"));
    EXPECT_TRUE(taps.empty());
}

TEST_F(HostTest, ContentShapeAndHitTestingDecideTheHitArea) {
    int taps = 0;
    show([&] {
        return ZStack({
            Rectangle().frame(100, 100).onTap([&] { taps += 100; }),
            Color(clear).frame(100, 100).contentShape(CircleShape()).onTap([&] { ++taps; }),
            Text("label").allowsHitTesting(false),
        });
    });
    QRectF box = host->root()->frame;
    click(box.center()); // on the label, which lets it through to the circle
    EXPECT_EQ(taps, 1);
    click(box.topLeft() + QPointF(3, 3)); // outside the circle: the rectangle below
    EXPECT_EQ(taps, 101);
}

TEST_F(HostTest, WheelAndDragScrollWithinTheContent) {
    std::vector<View> rows;
    int tapped = -1;
    for (int i = 0; i < 20; ++i)
        rows.push_back(Text(QString("row %1").arg(i)).frame(200, 20).id(i).onTap([&, i] { tapped = i; }));
    show([&] { return ScrollView(VStack(0, rows)).frame(200, 100); });
    QPointF inside = host->root()->frame.center();
    host->wheel(inside, {0, -45});
    queue->drain();
    EXPECT_EQ(find("0").frame.top(), host->root()->frame.top() - 45);
    host->wheel(inside, {0, -10000}); // clamped at the end
    queue->drain();
    EXPECT_EQ(find("19").frame.bottom(), host->root()->frame.bottom());
    host->wheel(inside, {0, 10000});
    queue->drain();
    EXPECT_EQ(find("0").frame.top(), host->root()->frame.top());
    // Dragging scrolls too and is no tap.
    host->pressed(inside);
    host->pointerMoved(inside - QPointF(0, 30));
    host->released(inside - QPointF(0, 30));
    queue->drain();
    EXPECT_EQ(find("0").frame.top(), host->root()->frame.top() - 30);
    EXPECT_EQ(tapped, -1);
    click(inside);
    EXPECT_EQ(tapped, (30 + 50) / 20);
}

TEST_F(HostTest, TooltipsComeFromTheInnermostHelp) {
    show([&] {
        return HStack({Rectangle().frame(30, 30).id("a").help("Settings"), Rectangle().frame(30, 30).id("b")})
            .help("Strip");
    });
    EXPECT_EQ(host->tooltipAt(centre("a")), "Settings");
    EXPECT_EQ(host->tooltipAt(centre("b")), "Strip");
    EXPECT_EQ(host->tooltipAt({1000, 1000}), "");
}

TEST_F(HostTest, HorizontalScrollViewsTakeTheWheelSideways) {
    std::vector<View> tiles;
    for (int i = 0; i < 10; ++i)
        tiles.push_back(Rectangle().frame(96, 104).id(i));
    show([&] { return ScrollView(Axis::horizontal, HStack(8, tiles)).frame(300, 104); });
    QPointF inside = host->root()->frame.center();
    host->wheel(inside, {0, -50}); // a plain mouse wheel turns
    queue->drain();
    EXPECT_EQ(find("0").frame.left(), host->root()->frame.left() - 50);
    host->wheel(inside, {-30, 0}); // a sideways swipe
    queue->drain();
    EXPECT_EQ(find("0").frame.left(), host->root()->frame.left() - 80);
    EXPECT_EQ(find("0").frame.top(), host->root()->frame.top());
}
