#include "ui/Qui.h"

#include <gtest/gtest.h>

using namespace qui;

namespace {
// Pixel at a point in points of an image rendered at 2 pixels per point.
QRgb at(const QImage& img, double x, double y) {
    return img.pixel(int(x * 2), int(y * 2));
}
} // namespace

TEST(Render, ClipsAreAntialiasedShapes) {
    QImage img = render(Color(red).frame(100, 100).clipShape(RoundedRectShape(20)), {100, 100});
    EXPECT_EQ(qAlpha(at(img, 1, 1)), 0);
    EXPECT_EQ(QColor(at(img, 50, 50)).rgb(), red.rgb());
    EXPECT_EQ(qAlpha(at(img, 50, 0.2)), 255); // the straight edge is not cut
    int partial = 0;
    for (int i = 0; i < 40; ++i) {
        int a = qAlpha(img.pixel(i, i)); // along the corner's diagonal
        if (a > 0 && a < 255) ++partial;
    }
    EXPECT_GT(partial, 0);
}

TEST(Render, GroupOpacityDrawsOverlappingChildrenAsOne) {
    View pair = ZStack({Color(red).frame(60, 60).offset(-10, 0), Color(red).frame(60, 60).offset(10, 0)})
                    .opacity(0.5);
    QImage img = render(pair, {100, 100});
    EXPECT_NEAR(qAlpha(at(img, 50, 50)), 128, 2); // overlap: not 0.75 as two separate half-opaque layers
    EXPECT_NEAR(qAlpha(at(img, 25, 50)), 128, 2);
    EXPECT_EQ(qAlpha(at(img, 5, 50)), 0);
}

TEST(Render, ShadowIsABlurredCopyOfTheOutline) {
    View body = RoundedRectangle(14).fill(black()).frame(100, 40).shadow(black(0.35), 14, 0, 6);
    QImage img = render(body, {200, 140});
    // The body spans y 50…90 in the 140-point picture.
    int below = qAlpha(at(img, 100, 96)), far = qAlpha(at(img, 100, 135)), side = qAlpha(at(img, 44, 70));
    EXPECT_GT(below, 10);
    EXPECT_LT(below, 0.35 * 255);
    EXPECT_GT(below, side); // shifted down
    EXPECT_EQ(far, 0);
    EXPECT_EQ(qAlpha(at(img, 100, 70)), 255);
}

TEST(Render, DashedInnerBorderAlternatesOnAndOff) {
    View hint = RoundedRectangle(16).strokeBorder(white(), 1.5, {6, 5}).frame(200, 100);
    QImage img = render(hint, {200, 100});
    // Walk along the straight top edge, inside by half the width.
    int changes = 0;
    bool last = qAlpha(at(img, 30, 0.75)) > 128;
    for (double x = 30; x < 170; x += 0.5) {
        bool on = qAlpha(at(img, x, 0.75)) > 128;
        changes += on != last;
        last = on;
    }
    EXPECT_GE(changes, 20); // 140 points of 11-point periods: about 25 changes
    EXPECT_EQ(qAlpha(at(img, 100, 50)), 0);
}

TEST(Render, TextAndTransformsLandWhereTheLayoutSays) {
    View v =
        Text("Hello").font(20, Weight::Bold).offset(30, 10).id("t").frame(200, 100, Alignment::TopLeading);
    Layout l = layout(v, {200, 100});
    QRectF r = l.find("Hello").frame;
    EXPECT_EQ(r.topLeft(), QPointF(30, 10));
    QImage img = render(v, {200, 100});
    int ink = 0;
    for (double x = r.left(); x < r.right(); x += 0.5)
        for (double y = r.top(); y < r.bottom(); y += 0.5)
            ink += qAlpha(at(img, x, y)) > 200;
    EXPECT_GT(ink, 50);
    EXPECT_EQ(qAlpha(at(img, 10, 5)), 0);
}

TEST(Render, CachedShapePicturesMatchDirectDrawing) {
    // Still shapes come from cached pictures; a transformed painter draws them directly. At fractional
    // positions both must agree to within the cache's eighth of a pixel.
    std::vector<View> shapes;
    for (int i = 0; i < 6; ++i)
        shapes.push_back(RoundedRectangle(9)
                             .fill(white(0.1 + 0.1 * i))
                             .overlay(RoundedRectangle(9).strokeBorder(white(0.5), 1.5, {6, 5}))
                             .frame(40 + i * 0.3, 30)
                             .offset(0.37 * i, 0.21 * i));
    View row = HStack(3.3, shapes).padding(Insets(0.6, 1.3, 0, 0));
    QImage cached = render(row.frame(300, 60, Alignment::TopLeading), {300, 60});
    QImage direct = render(
        row.rotationEffect(1e-7, UnitPoint::topLeading).frame(300, 60, Alignment::TopLeading), {300, 60});
    // Compared in bulk: dash ends may fall on different pixels, but the ink and where it lies agree.
    double inkCached = 0, inkDirect = 0, difference = 0, cx = 0, dx = 0, cy = 0, dy = 0;
    for (int y = 0; y < cached.height(); ++y)
        for (int x = 0; x < cached.width(); ++x) {
            int a = qAlpha(cached.pixel(x, y)), b = qAlpha(direct.pixel(x, y));
            inkCached += a;
            inkDirect += b;
            difference += std::abs(a - b);
            cx += a * x, cy += a * y, dx += b * x, dy += b * y;
        }
    ASSERT_GT(inkCached, 0);
    EXPECT_LT(difference / inkCached, 0.03);
    EXPECT_NEAR(inkCached / inkDirect, 1, 0.01);
    EXPECT_NEAR(cx / inkCached, dx / inkDirect, 0.1); // in device pixels
    EXPECT_NEAR(cy / inkCached, dy / inkDirect, 0.1);
}
