#include "core/Published.h"
#include "support/widgets/HostFixture.h"

using namespace qui;

namespace {
// A body hanging from the top centre of its host, clipped to a capsule, as the notch's body is.
View hangingBody(const Published<double>& width) {
    return Rectangle()
        .frame(width(), 20)
        .id("body")
        .clipShape(CapsuleShape())
        .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top});
}
} // namespace

TEST_F(HostTest, AWindowWidenedAsItsBodyGrowsKeepsTheBodyInPlaceOnScreen) {
    // The window widens equally on both sides while the body grows from 190 to 560: the body's
    // centre stays at x = 95 of the screen in every frame.
    Published<double> width(190);
    host->setSize({190, 24});
    show([&] { return hangingBody(width); });
    withAnimation(Animation::spring(0.4, 0.8), [&] { width.set(560); });
    double origin = 0;
    host->originMoved(QPointF(-185, 0));
    origin -= 185;
    host->setSize({560, 240});
    queue->drain();
    for (double step : {0.0, 0.02, 0.05, 0.1, 0.2, 0.4, 1.0}) {
        queue->advance(step);
        const QRectF body = find("body").frame;
        EXPECT_NEAR(origin + body.center().x(), 95, 0.5) << "after " << step << " s: " << body.left();
        EXPECT_NEAR(origin + host->layout().clipOutline("body").boundingRect().center().x(), 95, 0.5);
    }
    EXPECT_NEAR(find("body").frame.width(), 560, 0.5);
}

TEST_F(HostTest, AWindowMovedWithoutAnimationKeepsItsLayout) {
    Published<double> width(100);
    show([&] { return hangingBody(width); });
    const QRectF before = find("body").frame;
    host->originMoved(QPointF(50, 10));
    queue->drain();
    EXPECT_EQ(find("body").frame, before);
    EXPECT_EQ(host->layout().clipOutline("body").boundingRect(), before);
}

TEST_F(HostTest, NothingClipsAViewOutsideAClipShape) {
    show([] { return Rectangle().frame(10, 10).id("plain"); });
    EXPECT_TRUE(host->layout().clipOutline("plain").isEmpty());
    EXPECT_TRUE(host->layout().clipOutline("missing").isEmpty());
}
