#include "core/Published.h"
#include "support/widgets/HostFixture.h"

using namespace qui;

namespace {
int alphaAt(const QImage& img, QPointF p) {
    return qAlpha(img.pixel(int(p.x() * img.devicePixelRatio()), int(p.y() * img.devicePixelRatio())));
}
} // namespace

TEST_F(HostTest, ChangesInsideWithAnimationInterpolateAndTheClockThenStops) {
    Published<double> width(100);
    show([&] { return Rectangle().frame(width(), 20).id("bar").frame(300, 200, Alignment::topLeading); });
    withAnimation(Animation::linear(1), [&] { width.set(200); });
    queue->drain();
    EXPECT_EQ(find("bar").frame.width(), 100); // starts from where it was
    queue->advance(0.5);
    EXPECT_NEAR(find("bar").frame.width(), 150, 2);
    EXPECT_TRUE(host->isAnimating());
    queue->advance(0.6);
    EXPECT_EQ(find("bar").frame.width(), 200);
    EXPECT_FALSE(host->isAnimating());
    int frames = host->stats.frames;
    EXPECT_GT(frames, 50);
    EXPECT_EQ(queue->pendingTimers(), 0u);
    queue->advance(5);
    EXPECT_EQ(host->stats.frames, frames);
    // Without an animation a change snaps.
    width.set(50);
    queue->drain();
    EXPECT_EQ(find("bar").frame.width(), 50);
    EXPECT_FALSE(host->isAnimating());
}

TEST_F(HostTest, AMotionThatAsksForFewerFramesIsDrawnAtItsRateWhileNothingFasterMovesBesideIt) {
    Published<double> slow(0), fast(0);
    show([&] {
        return VStack({Rectangle().frame(10, 10).offset(slow(), 0).id("slow"),
                       Rectangle().frame(10, 10).offset(fast(), 0).id("fast")})
            .frame(300, 200, Alignment::topLeading);
    });
    auto framesOver = [&](double seconds) {
        const int before = host->stats.frames;
        queue->advance(seconds);
        return host->stats.frames - before;
    };
    withAnimation(Animation::linear(2).atFrameRate(20), [&] { slow.set(200); });
    queue->drain();
    EXPECT_NEAR(framesOver(0.5), 10, 1) << "alone, at its own rate";
    EXPECT_NEAR(find("slow").frame.x(), 50, 0.1) << "its values still follow the clock";
    withAnimation(Animation::linear(0.5), [&] { fast.set(100); });
    queue->drain();
    EXPECT_EQ(framesOver(FrameClock::interval + 1e-6), 1) << "the faster motion's first frame comes at once";
    EXPECT_NEAR(framesOver(0.5 - FrameClock::interval), 29, 2) << "beside a motion at the full rate";
    EXPECT_NEAR(framesOver(0.5), 10, 1) << "alone again once the other one ends";
    queue->advance(1);
    EXPECT_EQ(find("slow").frame.x(), 200);
    EXPECT_FALSE(host->isAnimating());
    EXPECT_EQ(queue->pendingTimers(), 0u);
}

TEST_F(HostTest, ASpringRetargetedInFlightKeepsItsVelocity) {
    Published<double> x(0);
    show([&] { return Rectangle().frame(10, 10).offset(x(), 0).id("dot"); });
    withAnimation(Animation::spring(0.5, 0.8), [&] { x.set(100); });
    queue->drain();
    queue->advance(0.1);
    double before = find("dot").frame.left();
    withAnimation(Animation::spring(0.5, 0.8), [&] { x.set(0); });
    queue->drain();
    EXPECT_NEAR(find("dot").frame.left(), before, 1e-9); // no jump
    queue->advance(1.0 / 30);
    EXPECT_GT(find("dot").frame.left(), before); // still moving on before it turns back
    queue->advance(3);
    EXPECT_NEAR(find("dot").frame.left(), host->root()->frame.left(), 1e-9);
}

TEST_F(HostTest, ImplicitAnimationRunsOnlyWhenItsValueChanges) {
    Published<bool> active(false);
    Published<double> level(0.2);
    show([&] {
        return VStack({
            Rectangle()
                .opacity(active() ? 1 : 0.5)
                .id("watched")
                .animation(Animation::easeOut(0.2), active()),
            Rectangle().opacity(level()).id("other").animation(Animation::easeOut(0.2), active()),
        });
    });
    active.set(true);
    queue->drain();
    EXPECT_DOUBLE_EQ(find("watched").opacity, 0.5);
    queue->advance(0.1);
    double mid = find("watched").opacity;
    EXPECT_GT(mid, 0.5);
    EXPECT_LT(mid, 1);
    queue->advance(0.2);
    EXPECT_DOUBLE_EQ(find("watched").opacity, 1);
    level.set(0.9); // the watched value did not change: snaps
    queue->drain();
    EXPECT_DOUBLE_EQ(find("other").opacity, 0.9);
}

TEST_F(HostTest, InsertedAndRemovedViewsRunTheirTransitions) {
    Published<bool> present(false);
    show([&] {
        return ZStack(
            {Color(clear).frame(300, 200),
             If(present(), Color(red).frame(100, 100).id("box").transition(Transition::opacity()))});
    });
    QPointF middle = host->root()->frame.center();
    EXPECT_FALSE(find("box"));
    withAnimation(Animation::linear(0.4), [&] { present.set(true); });
    queue->drain();
    EXPECT_EQ(alphaAt(host->render(), middle), 0);
    queue->advance(0.2);
    EXPECT_NEAR(alphaAt(host->render(), middle), 128, 10);
    queue->advance(0.3);
    EXPECT_EQ(alphaAt(host->render(), middle), 255);

    withAnimation(Animation::linear(0.4), [&] { present.set(false); });
    queue->drain();
    EXPECT_FALSE(find("box"));                       // gone from the tree at once
    EXPECT_EQ(alphaAt(host->render(), middle), 255); // still drawn, now leaving
    queue->advance(0.3);
    EXPECT_NEAR(alphaAt(host->render(), middle), 64, 10);
    queue->advance(0.2);
    EXPECT_EQ(alphaAt(host->render(), middle), 0);
    EXPECT_FALSE(host->isAnimating());

    // Without an animation, insertion is immediate.
    present.set(true);
    queue->drain();
    EXPECT_EQ(alphaAt(host->render(), middle), 255);
}

TEST_F(HostTest, MoveAndScaleTransitionsStartFromTheirActiveState) {
    Published<bool> present(false);
    Published<int> style(0);
    show([&] {
        Transition t = style() == 0 ? Transition::move(Edge::top) : Transition::scaled(0.5, UnitPoint::top);
        return ZStack(Alignment::top, {Color(clear).frame(300, 200),
                                       If(present(), Color(red).frame(100, 50).id("box").transition(t))});
    });
    withAnimation(Animation::linear(1), [&] { present.set(true); });
    queue->drain();
    QImage img = host->render();
    QPointF boxCentre(150, 25);
    EXPECT_EQ(alphaAt(img, boxCentre), 0); // moved up by its own height: out of sight
    queue->advance(1.1);
    withAnimation(Animation::linear(1), [&] { present.set(false); });
    queue->drain();
    queue->advance(1.1);
    style.set(1);
    queue->drain();
    withAnimation(Animation::linear(1), [&] { present.set(true); });
    queue->drain();
    img = host->render();
    EXPECT_EQ(alphaAt(img, {150, 10}), 255); // half size about the top centre: 50 × 25 from the top
    EXPECT_EQ(alphaAt(img, {110, 10}), 0);
    EXPECT_EQ(alphaAt(img, {150, 40}), 0);
}

TEST_F(HostTest, LayoutQueriesSeeEnteringViewsWhereTheyAreDrawn) {
    Published<bool> present(false);
    show([&] {
        return ZStack(Alignment::top,
                      {Color(clear).frame(300, 200),
                       If(present(), VStack({Color(red).frame(100, 50).id("box")})
                                         .transition(Transition::move(Edge::top) + Transition::opacity()))});
    });
    withAnimation(Animation::linear(1), [&] { present.set(true); });
    queue->advance(0.5);
    auto box = find("box");
    EXPECT_NEAR(box.frame.top(), -25, 1); // half way down from its own height above
    EXPECT_NEAR(box.opacity, 0.5, 0.02);
    EXPECT_EQ(box.layoutFrame.top(), 0);
    queue->advance(0.6);
    EXPECT_EQ(find("box").frame.top(), 0);
    EXPECT_EQ(find("box").opacity, 1);
}
