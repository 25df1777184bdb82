#include "ui/Qui.h"

#include <gtest/gtest.h>

using namespace qui;

namespace {
// A box that answers a fixed size whatever it is offered.
View box(const char* id, double w, double h) {
    return Rectangle().frame(w, h).id(id);
}
// A box that takes any width between `min` and `max`, `h` tall.
View flexBox(const char* id, double min, double max, double h) {
    return Rectangle().frame({.minWidth = min, .maxWidth = max, .minHeight = h, .maxHeight = h}).id(id);
}
} // namespace

TEST(StackLayout, SpacerTakesWhatTheFixedChildrenLeave) {
    Layout l = layout(HStack({box("a", 50, 10), Spacer(), box("b", 30, 20)}).id("s"), {200, 100});
    // 200 - 50 - 30 - 2 × 8 spacing = 104 for the spacer; b ends at the right edge.
    EXPECT_EQ(l.find("s").frame, QRectF(0, 40, 200, 20));
    EXPECT_EQ(l.find("a").frame, QRectF(0, 45, 50, 10)); // centred on the stack's cross axis
    EXPECT_EQ(l.find("b").frame, QRectF(170, 40, 30, 20));
}

TEST(StackLayout, LeastFlexibleChildrenAreServedFirst) {
    struct Case {
        const char* name;
        View stack;
        double width;
        std::vector<std::pair<const char*, double>> widths;
    };
    std::vector<Case> cases = {
        // The fixed box is measured first; the two flexible ones share the rest evenly.
        {"equal flexible",
         HStack(0, {flexBox("a", 0, infinity, 10), box("f", 40, 10), flexBox("b", 0, infinity, 10)}),
         200,
         {{"a", 80}, {"f", 40}, {"b", 80}}},
        // The less flexible one (at most 30) goes first and takes 30; the other gets what is left.
        {"capped first",
         HStack(0, {flexBox("a", 0, infinity, 10), flexBox("b", 0, 30, 10)}),
         200,
         {{"a", 170}, {"b", 30}}},
        // Equally flexible children go in order: a takes its share first, b's minimum then overflows.
        {"minimum",
         HStack(0, {flexBox("a", 0, infinity, 10), flexBox("b", 150, infinity, 10)}),
         200,
         {{"a", 100}, {"b", 150}}},
        // Higher layout priority is served before flexibility.
        {"priority",
         HStack(0, {flexBox("a", 0, infinity, 10), flexBox("b", 0, infinity, 10).layoutPriority(1)}),
         200,
         {{"a", 100}, {"b", 100}}},
        {"no priority",
         HStack(0, {flexBox("a", 0, 60, 10), flexBox("b", 0, infinity, 10)}),
         200,
         {{"a", 60}, {"b", 140}}},
        {"priority first",
         HStack(0, {flexBox("a", 0, 60, 10), flexBox("b", 0, infinity, 10).layoutPriority(1)}),
         200,
         {{"a", 60}, {"b", 100}}},
        // Spacers yield: a view beside one gets all it wants up to the length less the spacer's
        // minimum, and the spacers share what is left.
        {"spacer yields",
         HStack(0, {flexBox("a", 0, 150, 10), Spacer(10).id("s")}),
         200,
         {{"a", 150}, {"s", 50}}},
        {"spacer minimum",
         HStack(0, {flexBox("a", 0, infinity, 10), Spacer(10).id("s")}),
         200,
         {{"a", 190}, {"s", 10}}},
        {"views still share beside a spacer",
         HStack(0, {flexBox("a", 0, infinity, 10), Spacer(0).id("s"), flexBox("b", 0, infinity, 10)}),
         200,
         {{"a", 100}, {"s", 0}, {"b", 100}}},
        {"spacers share",
         HStack(0, {Spacer(0).id("s"), box("f", 40, 10), Spacer(20).id("t")}),
         200,
         {{"s", 80}, {"f", 40}, {"t", 80}}},
        // Spacing comes off before anything is shared.
        {"spacing",
         HStack(10, {flexBox("a", 0, infinity, 10), flexBox("b", 0, infinity, 10)}),
         110,
         {{"a", 50}, {"b", 50}}},
    };
    for (auto& c : cases) {
        Layout l = layout(c.stack, {c.width, 50});
        for (auto& [id, w] : c.widths)
            EXPECT_DOUBLE_EQ(l.find(id).frame.width(), w) << c.name << " " << id;
    }
}

TEST(StackLayout, VerticalStackAlignsAcrossAndSkipsEmptyChildren) {
    View v = VStack(Align::trailing, 6,
                    {box("a", 40, 10), If(false, box("gone", 10, 10)), EmptyView(), box("b", 20, 10)});
    Layout l = layout(v.id("v"), {300, 300});
    EXPECT_EQ(l.find("v").frame.size(), QSizeF(40, 26)); // one spacing only: empty children take none
    EXPECT_EQ(l.find("a").frame.left(), l.find("v").frame.left());
    EXPECT_EQ(l.find("b").frame.right(), l.find("v").frame.right());
    EXPECT_EQ(l.find("b").frame.top() - l.find("a").frame.bottom(), 6);
    EXPECT_FALSE(l.find("gone"));
}

TEST(StackLayout, SpacerHasItsMinimumLengthAndNothingAcross) {
    // In an ideal-sized (fixed) stack the spacer shrinks to its minimum: 8 by default.
    Layout l =
        layout(HStack(0, {box("a", 10, 30), Spacer().id("sp"), box("b", 10, 30)}).fixedSize(), {300, 300});
    EXPECT_EQ(l.find("sp").frame.size(), QSizeF(8, 0));
    Layout l2 =
        layout(VStack(0, {box("a", 10, 30), Spacer(3).id("sp"), box("b", 10, 30)}).fixedSize(), {300, 300});
    EXPECT_EQ(l2.find("sp").frame.size(), QSizeF(0, 3));
}

TEST(StackLayout, ZStackCoversItsAlignedChildren) {
    View v = ZStack(Alignment::bottomTrailing, {box("big", 100, 40), box("small", 20, 10)}).id("z");
    Layout l = layout(v, {300, 300});
    EXPECT_EQ(l.find("z").frame.size(), QSizeF(100, 40));
    EXPECT_EQ(l.find("small").frame.bottomRight(), l.find("big").frame.bottomRight());
}

TEST(StackLayout, ListsInsideConditionsJoinTheEnclosingStack) {
    std::vector<int> tabs = {1, 2, 3};
    View v =
        HStack(3,
               {Rectangle().frame(30, 22).id("first"),
                If(true, ForEach(
                             tabs, [](int i) { return i; },
                             [](int i) { return Rectangle().frame(30, 22).id(QString("tab %1").arg(i)); })),
                If(false, ForEach(
                              tabs, [](int i) { return i; }, [](int) { return Rectangle().frame(5, 5); }))})
            .id("strip");
    Layout l = layout(v, {300, 100});
    EXPECT_EQ(l.find("strip").frame.size(), QSizeF(4 * 30 + 3 * 3, 22));
    EXPECT_EQ(l.find("tab 3").frame.left(), l.find("first").frame.left() + 3 * 33);
    EXPECT_EQ(l.find("tab 3").frame.top(), l.find("first").frame.top());
}
