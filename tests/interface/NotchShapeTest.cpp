#include "interface/NotchShape.h"
#include "core/Published.h"
#include "support/widgets/HostFixture.h"
#include "ui/ShapeNode.h"

using namespace qui;

namespace {
// The outline as its end points and, for each curve, the quadratic control point it was drawn with
// (Qt keeps quadratics as cubics: the control point is recovered from the first cubic handle).
struct Outline {
    std::vector<QPointF> points;
    std::vector<QPointF> controls;
};
Outline outline(const QPainterPath& p) {
    Outline o;
    for (int i = 0; i < p.elementCount(); ++i) {
        auto e = p.elementAt(i);
        if (e.isMoveTo() || e.isLineTo()) {
            o.points.emplace_back(e.x, e.y);
        } else if (e.isCurveTo()) {
            QPointF start = o.points.back(), c1(e.x, e.y);
            o.controls.push_back(start + 1.5 * (c1 - start));
            o.points.emplace_back(p.elementAt(i + 2).x, p.elementAt(i + 2).y);
            i += 2;
        }
    }
    // Closing adds the line back along the top edge to the start.
    if (o.points.size() > 1 && o.points.back() == o.points.front()) o.points.pop_back();
    return o;
}
bool near(QPointF a, QPointF b) {
    return QLineF(a, b).length() < 1e-6;
}
} // namespace

TEST(NotchShape, FlaresAtTheTopAndRoundsAtTheBottom) {
    const QRectF r(10, 0, 200, 32);
    for (double radius : {4.0, 9.0, 24.0}) {
        const double t = std::min(radius, 6.0);
        const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
        Outline o = outline(NotchShape(radius).path(r));
        std::vector<QPointF> points = {{minX, minY},
                                       {minX + t, minY + t},
                                       {minX + t, maxY - radius},
                                       {minX + t + radius, maxY},
                                       {maxX - t - radius, maxY},
                                       {maxX - t, maxY - radius},
                                       {maxX - t, minY + t},
                                       {maxX, minY}};
        std::vector<QPointF> controls = {
            {minX + t, minY}, {minX + t, maxY}, {maxX - t, maxY}, {maxX - t, minY}};
        ASSERT_EQ(o.points.size(), points.size()) << radius;
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_TRUE(near(o.points[i], points[i])) << radius << " point " << i;
        ASSERT_EQ(o.controls.size(), controls.size()) << radius;
        for (std::size_t i = 0; i < controls.size(); ++i)
            EXPECT_TRUE(near(o.controls[i], controls[i])) << radius << " control " << i;
        QPainterPath p = NotchShape(radius).path(r);
        const double side = (minY + t + maxY - radius) / 2; // halfway down the straight side
        EXPECT_TRUE(p.contains(QPointF(minX + t + 0.5, side)));
        EXPECT_FALSE(p.contains(QPointF(minX + t - 0.5, side)));
        EXPECT_FALSE(p.contains(r.bottomLeft() + QPointF(0.5, -0.5))); // never the bottom corners
        EXPECT_FALSE(p.contains(r.bottomRight() + QPointF(-0.5, -0.5)));
    }
}

TEST(NotchShape, ItsRadiusIsItsAnimatableValue) {
    NotchShape s(9);
    EXPECT_EQ(s.animatableData(), std::vector<double>{9});
    s.setAnimatableData({24});
    EXPECT_EQ(s.radius, 24);
}

TEST_F(HostTest, NotchOutlineRadiusAnimatesAndTheFlareStays) {
    Published<double> radius(9);
    show([&] { return ShapeView(NotchShape(radius())).fill(black()).frame(200, 32).id("body"); });
    withAnimation(Animation::easeInOut(0.4), [&] { radius.set(24); });
    queue->drain();
    auto presented = [&] {
        auto* shape = dynamic_cast<ShapeNode*>(find("body").node->children[0].get());
        return dynamic_cast<NotchShape&>(*shape->shape).radius;
    };
    EXPECT_EQ(presented(), 9);
    double last = 9;
    for (int i = 0; i < 5; ++i) {
        queue->advance(0.08);
        double r = presented();
        EXPECT_GE(r, last);
        last = r;
    }
    EXPECT_GT(last, 9);
    queue->advance(0.2);
    EXPECT_EQ(presented(), 24);
}
