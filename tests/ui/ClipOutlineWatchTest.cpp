#include "ui/ClipOutlineWatch.h"
#include "core/Published.h"
#include "support/widgets/HostFixture.h"

using namespace qui;

namespace {
// A body clipped to a capsule, hanging from the top centre, holding a bar that follows `level` and,
// when `boxed`, one more wrapper around it (so the tree's nodes are all new).
View body(const Published<double>& width, bool boxed, Published<double>& level) {
    View bar = Following<double>(level, [](double v) { return View(Rectangle().frame(10, v)); });
    View inside = boxed ? View(ZStack(Alignment::top, {std::move(bar)})) : std::move(bar);
    return ZStack(Alignment::top, {Rectangle(), std::move(inside)})
        .frame(width(), 30)
        .id("body")
        .clipShape(CapsuleShape())
        .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top});
}
} // namespace

TEST_F(HostTest, AClipOutlineWatchFollowsEveryFrameRebuildAndRefresh) {
    Published<double> width(100), level(4);
    Published<bool> boxed(false);
    host->setSize({200, 60});
    show([&] { return body(width, boxed(), level); });
    ClipOutlineWatch watch(host, "body");
    auto sameAsLaidOut = [&] { return watch.current() == host->layout().clipOutline("body"); };
    EXPECT_EQ(watch.current().boundingRect(), QRectF(50, 0, 100, 30));

    // A spring that overshoots the host's width: every frame's outline, past the host's edges too.
    withAnimation(Animation::spring(0.5, 0.5), [&] { width.set(200); });
    queue->drain();
    double widest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        queue->advance(1.0 / 60);
        ASSERT_TRUE(sameAsLaidOut()) << "frame " << frame;
        widest = std::max(widest, watch.current().boundingRect().width());
    }
    EXPECT_GT(widest, 201) << "the overshoot is followed";
    queue->advance(2);
    EXPECT_EQ(watch.current().boundingRect(), QRectF(0, 0, 200, 30));

    // A rebuild with all nodes new, then the level bar rebuilt alone: still the live outline.
    boxed.set(true);
    width.set(120);
    queue->drain();
    EXPECT_EQ(watch.current().boundingRect(), QRectF(40, 0, 120, 30));
    level.setQuietly(9);
    queue->drain();
    EXPECT_TRUE(sameAsLaidOut());
    width.set(80);
    queue->drain();
    EXPECT_EQ(watch.current().boundingRect(), QRectF(60, 0, 80, 30));
}

TEST_F(HostTest, AClipOutlineWatchAnswersNothingWithoutTheView) {
    Published<bool> shown(true);
    show([&] {
        return If(shown(),
                  [] { return View(Rectangle().frame(20, 20).id("body").clipShape(CapsuleShape())); });
    });
    ClipOutlineWatch watch(host, "body");
    EXPECT_FALSE(watch.current().isEmpty());
    shown.set(false);
    queue->drain();
    EXPECT_TRUE(watch.current().isEmpty());
    shown.set(true);
    queue->drain();
    EXPECT_FALSE(watch.current().isEmpty());
    host.reset();
    EXPECT_TRUE(watch.current().isEmpty());
}
