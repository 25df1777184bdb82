#include "ui/Qui.h"

#include <gtest/gtest.h>

using namespace qui;

namespace {
// Pixel at a point in points of an image rendered at 2 pixels per point.
QRgb at(const QImage& img, double x, double y) {
    return img.pixel(int(x * 2), int(y * 2));
}

// Colours equal channel by channel within `tolerance`.
::testing::AssertionResult near(QRgb pixel, const QColor& expected, int tolerance = 3) {
    const QColor c(pixel);
    if (std::abs(c.red() - expected.red()) <= tolerance &&
        std::abs(c.green() - expected.green()) <= tolerance &&
        std::abs(c.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << c.name().toStdString() << " is not near " << expected.name().toStdString();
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
        Text("Hello").font(20, Weight::bold).offset(30, 10).id("t").frame(200, 100, Alignment::topLeading);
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
    QImage cached = render(row.frame(300, 60, Alignment::topLeading), {300, 60});
    QImage direct = render(
        row.rotationEffect(1e-7, UnitPoint::topLeading).frame(300, 60, Alignment::topLeading), {300, 60});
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

TEST(Render, LinearGradientBlendsFromStartToEndAndKeepsTheEndColoursBeyond) {
    // From the top-leading corner to the bottom-trailing one, the diagonal carries the blend; the
    // other two corners lie halfway along it.
    QImage img =
        render(LinearGradient({red, blue}, UnitPoint::topLeading, UnitPoint::bottomTrailing), {100, 100});
    EXPECT_TRUE(near(at(img, 0.2, 0.2), red));
    EXPECT_TRUE(near(at(img, 99.8, 99.8), blue));
    const QColor half((red.red() + blue.red()) / 2, (red.green() + blue.green()) / 2,
                      (red.blue() + blue.blue()) / 2);
    EXPECT_TRUE(near(at(img, 99.8, 0.2), half));
    EXPECT_TRUE(near(at(img, 0.2, 99.8), half));
    EXPECT_TRUE(near(at(img, 50, 50), half));

    // A gradient shorter than the shape: the end colours stay beyond its ends.
    QImage band = render(LinearGradient({red, blue}, UnitPoint{0.4, 0.5}, UnitPoint{0.6, 0.5}), {100, 20});
    EXPECT_EQ(QColor(at(band, 10, 10)).rgb(), red.rgb());
    EXPECT_EQ(QColor(at(band, 90, 10)).rgb(), blue.rgb());
}

TEST(Render, GradientFillsFollowTheShapeAndTheirOpacity) {
    const QColor seeThrough = QColor::fromRgbF(0, 0, 1, 0.5f);
    QImage img = render(Circle().fill(Gradient{{seeThrough, seeThrough}}).frame(40, 40), {40, 40});
    EXPECT_EQ(qAlpha(at(img, 1, 1)), 0); // outside the circle
    EXPECT_NEAR(qAlpha(at(img, 20, 20)), 128, 1);
    EXPECT_NEAR(qBlue(at(img, 20, 20)), 128, 1); // premultiplied
}

TEST(Render, ShapesThatDifferOnlyInTheirGradientAreNotDrawnAlike) {
    // Small still shapes come from cached pictures: the gradient must be part of what tells them apart.
    View trio = HStack(0, {
                              Rectangle().fill(Gradient{{red, red}}).frame(20, 20),
                              Rectangle().fill(Gradient{{blue, blue}}).frame(20, 20),
                              Rectangle().fill(Gradient{{red, blue}}).frame(20, 20),
                          });
    QImage img = render(trio.frame(60, 20, Alignment::topLeading), {60, 20});
    EXPECT_TRUE(near(at(img, 10, 10), red, 0));
    EXPECT_TRUE(near(at(img, 30, 10), blue, 0));
    // The third runs from top to bottom, the default direction.
    EXPECT_TRUE(near(at(img, 50, 0.2), red, 8));
    EXPECT_TRUE(near(at(img, 50, 19.8), blue, 8));
}

TEST(Render, ShapesThatDifferOnlyInTheirFillsOpacityOrRedAreNotDrawnAlike) {
    // The fill's every channel tells cached pictures apart: a chosen white capsule beside faint ones.
    View row = HStack(0, {
                             Capsule().fill(white(0.12)).frame(40, 20),
                             Capsule().fill(white()).frame(40, 20),
                             Capsule().fill(QColor(0, 255, 255)).frame(40, 20),
                             Capsule().fill(QColor(255, 255, 255)).frame(40, 20),
                         });
    QImage img = render(row.background(black()).frame(160, 20, Alignment::topLeading), {160, 20});
    EXPECT_TRUE(near(at(img, 20, 10), QColor(31, 31, 31), 1));
    EXPECT_TRUE(near(at(img, 60, 10), Qt::white, 0));
    EXPECT_TRUE(near(at(img, 100, 10), QColor(0, 255, 255), 0));
    EXPECT_TRUE(near(at(img, 140, 10), Qt::white, 0));
}
