#include "ui/Shapes.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace qui;

TEST(Shapes, ContinuousCornersStartAboutOneAndAHalfRadiiFromTheCorner) {
    struct Case {
        QRectF rect;
        double radius;
        double start; // distance of the curve's start from the corner along the top edge
    };
    std::vector<Case> cases = {
        {{0, 0, 200, 100}, 16, 16 * 1.528665},
        {{10, 10, 40, 30}, 12, 15}, // capped at half the shorter side
        {{0, 0, 60, 20}, 10, 10},   // a capsule: circular ends
    };
    for (auto& c : cases) {
        QPainterPath p = continuousRoundedRect(c.rect, c.radius);
        EXPECT_NEAR(p.elementAt(0).x, c.rect.left() + c.start, 1e-4);
        EXPECT_NEAR(p.elementAt(0).y, c.rect.top(), 1e-9);
        EXPECT_NEAR(p.elementAt(1).x, c.rect.right() - c.start, 1e-4); // the straight top edge
        QRectF b = p.boundingRect();
        EXPECT_NEAR(b.left(), c.rect.left(), 1e-6);
        EXPECT_NEAR(b.bottom(), c.rect.bottom(), 1e-6);
        EXPECT_FALSE(p.contains(c.rect.topLeft() + QPointF(0.5, 0.5)));
        EXPECT_TRUE(p.contains(c.rect.center()));
    }
    // The middle of the corner is the circular arc; the curve eases in where a circular corner would
    // already run straight.
    QRectF r(0, 0, 200, 200);
    QPainterPath smooth = continuousRoundedRect(r, 40);
    QPainterPath circular;
    circular.addRoundedRect(r, 40, 40);
    for (const QPainterPath* p : {&smooth, &circular}) {
        EXPECT_FALSE(p->contains(QPointF(11.5, 11.5)));
        EXPECT_TRUE(p->contains(QPointF(12, 12)));
    }
    EXPECT_TRUE(circular.contains(QPointF(40, 0.2)));
    EXPECT_FALSE(smooth.contains(QPointF(40, 0.2)));
}

TEST(Shapes, TrimmedCircleRunsClockwiseFromTheTrailingPoint) {
    QPainterPath circle = CircleShape().path(QRectF(0, 0, 100, 100));
    QPainterPath quarter = trimmedPath(circle, 0, 0.25);
    EXPECT_NEAR(quarter.pointAtPercent(0).x(), 100, 0.1);
    EXPECT_NEAR(quarter.pointAtPercent(0).y(), 50, 0.1);
    EXPECT_NEAR(quarter.pointAtPercent(1).x(), 50, 0.2);
    EXPECT_NEAR(quarter.pointAtPercent(1).y(), 100, 0.2); // a quarter turn clockwise on screen: the bottom
    EXPECT_NEAR(quarter.length(), std::numbers::pi * 100 / 4, 0.2);
    EXPECT_TRUE(trimmedPath(circle, 0.5, 0.5).isEmpty());
    EXPECT_NEAR(trimmedPath(circle, 0.6, 1).length(), std::numbers::pi * 100 * 0.4, 0.3);
}
