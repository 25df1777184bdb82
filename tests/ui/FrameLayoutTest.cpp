#include "ui/Qui.h"

#include <gtest/gtest.h>

using namespace qui;

namespace {
// A shape takes whatever it is offered, so its frame shows what its parent proposed.
View probe(const char* id) {
    return Rectangle().id(id);
}
View box(const char* id, double w, double h) {
    return Rectangle().frame(w, h).id(id);
}
} // namespace

TEST(FrameLayout, FixedFrameProposesItsLengthsAndAlignsTheChild) {
    Layout l = layout(box("c", 20, 10).frame(100, 50, Alignment::topLeading).id("f"), {300, 300});
    QRectF f = l.find("f").frame;
    EXPECT_EQ(f.size(), QSizeF(100, 50));
    EXPECT_EQ(l.find("c").frame, QRectF(f.topLeft(), QSizeF(20, 10)));
    // Only the fixed dimension is fixed; the other is the child's.
    Layout l2 = layout(probe("p").frame(80, std::nullopt).frame(200, 120), {300, 300});
    EXPECT_EQ(l2.find("p").frame.size(), QSizeF(80, 120));
}

TEST(FrameLayout, FlexibleFrameFollowsTheClampRules) {
    struct Case {
        const char* name;
        FlexFrame frame;
        QSizeF offered;
        QSizeF expected;
    };
    // The child is a 20 × 10 box.
    std::vector<Case> cases = {
        {"max infinity takes all", {.maxWidth = infinity}, {300, 100}, {300, 10}},
        {"min grows the child", {.minWidth = 60, .minHeight = 40}, {300, 100}, {60, 40}},
        {"min keeps a child that fits", {.minWidth = 10}, {300, 100}, {20, 10}},
        {"min frame shrinks to the offer below its child", {.minWidth = 10}, {15, 100}, {15, 10}},
        {"max caps the offer", {.maxWidth = 150, .maxHeight = infinity}, {300, 100}, {150, 100}},
        {"min and max", {.minWidth = 30, .maxWidth = 50}, {300, 100}, {50, 10}},
        {"small offer below min", {.minWidth = 30, .maxWidth = 50}, {25, 100}, {30, 10}},
    };
    for (auto& c : cases) {
        Layout l = layout(box("c", 20, 10).frame(c.frame).id("f").fixedSize(false, false), c.offered);
        EXPECT_EQ(l.find("f").frame.size(), c.expected) << c.name;
    }
    // An absent proposal uses the ideal length: inside a fixed-size parent, the ideal width is proposed.
    Layout ideal =
        layout(probe("p").frame({.idealWidth = 70, .maxWidth = infinity}).fixedSize(true, false), {300, 100});
    EXPECT_EQ(ideal.find("p").frame.width(), 70);
}

TEST(FrameLayout, FlexibleFramePlacesTheChildByAlignment) {
    Layout l = layout(
        box("c", 20, 10).frame({.maxWidth = infinity, .alignment = Alignment::trailing}).id("f"), {200, 100});
    EXPECT_EQ(l.find("c").frame.right(), l.find("f").frame.right());
}

TEST(FrameLayout, PaddingProposesLessAndAnswersMore) {
    Layout l = layout(probe("p").padding(Insets(1, 2, 3, 4)).id("pad").frame(100, 50), {300, 300});
    EXPECT_EQ(l.find("p").frame.size(), QSizeF(94, 46));
    QRectF pad = l.find("pad").frame;
    EXPECT_EQ(pad.size(), QSizeF(100, 50));
    EXPECT_EQ(l.find("p").frame.topLeft(), pad.topLeft() + QPointF(2, 1));
    Layout h = layout(box("c", 20, 10).padding(Edges::horizontal, 13).id("pad"), {300, 300});
    EXPECT_EQ(h.find("pad").frame.size(), QSizeF(46, 10));
}

TEST(FrameLayout, BackgroundAndOverlayTakeTheMainViewsSize) {
    View v = box("main", 40, 20)
                 .background(probe("bg"))
                 .overlay(box("badge", 6, 6), Alignment::topTrailing)
                 .id("whole");
    Layout l = layout(v, {300, 300});
    QRectF main = l.find("main").frame;
    EXPECT_EQ(l.find("whole").frame, main);
    EXPECT_EQ(l.find("bg").frame, main);
    EXPECT_EQ(l.find("badge").frame, QRectF(main.right() - 6, main.top(), 6, 6));
}

TEST(FrameLayout, OffsetAndScaleMoveTheDrawingNotTheLayout) {
    View v =
        HStack(0, {box("a", 20, 20).offset(4, -4), box("b", 20, 20).scaleEffect(2, UnitPoint::topLeading)});
    Layout l = layout(v, {300, 300});
    EXPECT_EQ(l.find("a").layoutFrame.size(), QSizeF(20, 20));
    EXPECT_EQ(l.find("a").frame.topLeft(), l.find("a").layoutFrame.topLeft() + QPointF(4, -4));
    EXPECT_EQ(l.find("b").layoutFrame.left(), l.find("a").layoutFrame.right());
    EXPECT_EQ(l.find("b").frame.size(), QSizeF(40, 40));
}

TEST(GridLayout, ColumnsShareTheWidthAndRowsWrap) {
    std::vector<View> chips;
    for (int i = 0; i < 7; ++i)
        chips.push_back(Rectangle().frame({.maxWidth = infinity}).frame(std::nullopt, 62).id(i));
    Layout l = layout(Grid(6, 10, 8, 8, chips)
                          .id("g")
                          .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top}),
                      {508, 190});
    double column = (508 - 8 * 5) / 6.0;
    EXPECT_DOUBLE_EQ(l.find("0").frame.width(), column);
    EXPECT_DOUBLE_EQ(l.find("5").frame.left(), 5 * (column + 8));
    EXPECT_EQ(l.find("6").frame.topLeft(), QPointF(0, 62 + 8)); // the seventh starts the second row
    EXPECT_DOUBLE_EQ(l.find("6").frame.width(), column);        // and is not stretched
    EXPECT_EQ(l.find("g").frame.height(), 62 * 2 + 8);
    // A narrow grid keeps the columns at their minimum.
    Layout narrow = layout(Grid(4, 10, 8, 8, {box("x", 5, 5)}).id("g"), {20, 100});
    EXPECT_EQ(narrow.find("g").frame.width(), 4 * 10 + 3 * 8);
}

TEST(ScrollLayout, TakesTheProposalAndGivesTheContentItsIdealLength) {
    std::vector<View> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back(Rectangle().frame(std::nullopt, 28).id(i));
    View v = ScrollView(VStack(3, {Group(rows)})).id("scroll");
    Layout l = layout(v, {300, 100});
    EXPECT_EQ(l.find("scroll").frame.size(), QSizeF(300, 100));
    EXPECT_EQ(l.find("9").frame.width(), 300);  // full width across
    EXPECT_EQ(l.find("9").frame.top(), 9 * 31); // laid out beyond the visible part
    EXPECT_FALSE(l.at(QPointF(150, 150)).node); // nothing hit outside its clip
}

TEST(FrameLayout, ResizableImagesFitOrFillKeepingTheirAspect) {
    QImage picture(200, 100, QImage::Format_ARGB32);
    struct Case {
        const char* name;
        View image;
        QSizeF size;
    };
    std::vector<Case> cases = {
        {"own size", Image(picture).id("i"), {200, 100}},
        {"stretched", Image(picture).resizable().id("i"), {50, 50}},
        {"fit", Image(picture).scaledToFit().id("i"), {50, 25}},
        {"fill", Image(picture).scaledToFill().id("i"), {100, 50}},
    };
    for (auto& c : cases) {
        Layout l = layout(c.image.frame(50, 50).clipShape(RectShape()).id("f"), {300, 300});
        EXPECT_EQ(l.find("i").frame.size(), c.size) << c.name;
        EXPECT_EQ(l.find("i").frame.center(), l.find("f").frame.center()) << c.name;
    }
}
