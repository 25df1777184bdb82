#include "NotchFixture.h"
#include "interface/NotchShape.h"
#include "ui/EffectNodes.h"
#include "ui/ShapeNode.h"

using namespace qui;

TEST_F(NotchTest, CollapsedBodyIsTheStripOrTagForWhatPlays) {
    struct Case {
        const char* name;
        NotchModel::Size notch;
        bool island;
        std::optional<bool> playing; // none: no track at all
        QSizeF size;
        bool ears;
    } cases[] = {
        {"notch, nothing", {200, 32}, false, std::nullopt, {212, 32}, false},
        {"notch, paused", {200, 32}, false, false, {212, 32}, false},
        {"notch, playing", {200, 32}, false, true, {340, 32}, true},
        {"island, nothing", {58, 32}, true, std::nullopt, {70, 26}, false},
        {"island, playing", {58, 24}, true, true, {220, 20}, true},
    };
    for (const Case& c : cases) {
        model->notch = c.notch;
        model->island.set(c.island);
        if (c.playing)
            play(*c.playing);
        else
            hub->music->now.set(std::nullopt);
        settle();
        QRectF b = body();
        EXPECT_EQ(b.size(), c.size) << c.name;
        EXPECT_EQ(b.top(), 0) << c.name << ": flush with the top";
        EXPECT_EQ(b.center().x(), panelWidth / 2) << c.name << ": centred";
        EXPECT_EQ(bool(find("ear.left")), c.ears) << c.name;
        EXPECT_FALSE(find("strip")) << c.name;
    }
}

TEST_F(NotchTest, NothingPlayingLeavesTheCollapsedBodyBlackAndEmpty) {
    QImage image = picture();
    QRectF b = body();
    ASSERT_EQ(b.size(), QSizeF(212, 32));
    for (double x = b.left() + 8; x < b.right() - 8; x += 4)
        for (double y = 2; y < 30; y += 4)
            ASSERT_EQ(image.pixel(int(x), int(y)), qRgba(0, 0, 0, 255)) << x << "," << y;
    EXPECT_EQ(qAlpha(image.pixel(int(b.left()) - 2, 10)), 0) << "transparent beside the body";
    EXPECT_EQ(qAlpha(image.pixel(int(b.center().x()), 40)), 0) << "and below it";
}

TEST_F(NotchTest, EarsFlankTheNotchWhileMusicPlays) {
    std::vector<std::string> skipped;
    hub->music->nextFallback = [&](const std::optional<NowPlaying>& was) { skipped.push_back(was->title); };
    play(true);
    QRectF b = body(), left = find("ear.left").frame, right = find("ear.right").frame;
    EXPECT_EQ(left.left(), b.left() + 6);
    EXPECT_EQ(left.width(), 64);
    EXPECT_EQ(right.right(), b.right() - 6);
    EXPECT_EQ(right.width(), 64);
    EXPECT_EQ(left.center().y(), 16);

    // Left: the artwork (a placeholder note) and the bars; right: mute and next, 21 points square.
    EXPECT_TRUE(left.contains(find("music.note").frame));
    QRectF bar = find("0").layoutFrame; // the first of the bars, 22 × 15 in all
    EXPECT_EQ(bar.height(), 15);
    EXPECT_NEAR(bar.width(), (22 - 4 * 2) / 5.0, 1e-9);
    EXPECT_TRUE(left.contains(bar));
    EXPECT_TRUE(right.contains(find("speaker.wave.2.fill").frame));
    EXPECT_TRUE(right.contains(find("forward.fill").frame));

    hub->music->muted.set(true);
    settle();
    EXPECT_TRUE(find("speaker.slash.fill"));
    click(centre("forward.fill"));
    EXPECT_EQ(skipped, std::vector<std::string>{"Song"});

    // A tap on the artwork pauses: a paused track shows no ears and the strip narrows.
    click(centre("music.note"));
    settle();
    EXPECT_FALSE(hub->music->now()->playing);
    EXPECT_FALSE(find("ear.left"));
    EXPECT_EQ(body().width(), 212);
}

TEST_F(NotchTest, IslandEarsArePaddedTwelve) {
    model->notch = {58, 32};
    model->island.set(true);
    play(true);
    EXPECT_EQ(find("ear.left").frame.left(), body().left() + 12);
    EXPECT_EQ(find("ear.right").frame.right(), body().right() - 12);
}

TEST_F(NotchTest, HalfOpenIsAnEmptyBodyJustBelowTheStrip) {
    play(true);
    model->halfOpen.set(true);
    model->expanded.set(true);
    settle();
    EXPECT_EQ(body().size(), QSizeF(560, 32 + 4));
    EXPECT_FALSE(find("strip"));
    EXPECT_FALSE(find("ear.left")) << "no ears while open, even with music";
}

TEST_F(NotchTest, OpenOverANotchShowsTheStripWithTheNotchsGapAndThePage) {
    model->notch = {200, 32};
    open(NotchModel::Mode::home());
    QRectF b = body();
    EXPECT_EQ(b, QRectF(24, 0, 560, 240));
    QRectF strip = find("strip").frame, gap = find("gap").frame;
    EXPECT_EQ(strip, QRectF(24, 0, 560, 32));
    EXPECT_EQ(gap.width(), 200);
    EXPECT_EQ(gap.center().x(), b.center().x());
    EXPECT_EQ(find("page.home").frame, QRectF(24 + 26, 32 + 2, 508, 190));

    // The gap is see-through black: nothing is drawn there but the body.
    QImage image = picture();
    EXPECT_EQ(image.pixel(int(gap.center().x()), 16), qRgba(0, 0, 0, 255));
}

TEST_F(NotchTest, OutlineBorderAndShadowFollowThePresentation) {
    struct Case {
        const char* name;
        bool island, expanded, halfOpen;
        double radius;
        bool border;
        double shadow;
    } cases[] = {
        {"notch collapsed", false, false, false, 9, false, 0},
        {"notch half open", false, true, true, 9, false, 0},
        {"notch open", false, true, false, 24, false, 0},
        {"island collapsed", true, false, false, 14, false, 0},
        {"island half open", true, true, true, 20, false, 0.35},
        {"island open", true, true, false, 26, true, 0.35},
    };
    for (const Case& c : cases) {
        model->island.set(c.island);
        model->halfOpen.set(c.halfOpen);
        model->expanded.set(c.expanded);
        settle();
        auto* clip = dynamic_cast<ClipNode*>(firstOfKind("Clip"));
        ASSERT_NE(clip, nullptr) << c.name;
        if (c.island) {
            auto* shape = dynamic_cast<RoundedRectShape*>(clip->shape.get());
            ASSERT_NE(shape, nullptr) << c.name;
            EXPECT_EQ(shape->radius, c.radius) << c.name;
            EXPECT_EQ(shape->style, CornerStyle::continuous) << c.name;
        } else {
            auto* shape = dynamic_cast<NotchShape*>(clip->shape.get());
            ASSERT_NE(shape, nullptr) << c.name;
            EXPECT_EQ(shape->radius, c.radius) << c.name;
        }
        // Strokes round the whole body (pages draw borders of their own).
        const QRectF b = body();
        int strokes = 0;
        std::function<void(Node*)> walk = [&](Node* n) {
            if (auto* s = dynamic_cast<ShapeNode*>(n);
                s && s->stroke && host->layout().describe(n).frame == b) {
                ++strokes;
                EXPECT_TRUE(sameColor(s->strokeColor, white(0.1))) << c.name;
                EXPECT_EQ(s->stroke->width, 1) << c.name;
            }
            for (auto& k : n->children)
                walk(k.get());
        };
        walk(clip);
        EXPECT_EQ(strokes, c.border ? 1 : 0) << c.name;
        auto* shadow = dynamic_cast<ShadowNode*>(firstOfKind("Shadow"));
        ASSERT_NE(shadow, nullptr);
        EXPECT_NEAR(shadow->color.alphaF(), c.shadow, 0.005) << c.name;
        EXPECT_EQ(shadow->radius, 14);
        EXPECT_EQ(shadow->y, 6);
    }
}

TEST_F(NotchTest, OnlyTheOpenIslandCastsAShadowAndDrawsAHairline) {
    for (bool island : {false, true}) {
        model->island.set(island);
        open(NotchModel::Mode::app(AppID::shelf));
        QRectF b = body();
        QImage image = picture(2);
        // Below the body, in the middle: shadow or nothing.
        const int below = qAlpha(image.pixel(int(b.center().x() * 2), int((b.bottom() + 8) * 2)));
        // The body's left edge half way down: the hairline's inner half, or black.
        const int edge = qRed(image.pixel(int(b.left() * 2), int(b.center().y() * 2)));
        if (island) {
            EXPECT_GT(below, 20);
            EXPECT_GT(edge, 8);
        } else {
            EXPECT_EQ(below, 0);
            EXPECT_EQ(edge, 0);
        }
        model->collapse();
        settle();
    }
}

// The open content comes in with the opening style's transition, half way through a one-second
// linear opening from the half-open body (so the body's width stays put).
TEST_F(NotchTest, OpenContentEntersWithTheChosenStylesTransition) {
    struct Case {
        long long style;
        QRectF strip; // presented at half time
    } cases[] = {
        {0, {24 + 280 - 0.98 * 280, 0, 0.98 * 560, 0.98 * 32}},
        {7, {24 + 280 - 0.98 * 280, 0, 0.98 * 560, 0.98 * 32}}, // out of range: as 0
        {-1, {24 + 280 - 0.98 * 280, 0, 0.98 * 560, 0.98 * 32}},
        {1, {24 + 280 - 0.85 * 280, 0, 0.85 * 560, 0.85 * 32}},
        {2, {24, 0, 560, 32}},
        {3, {24, -120, 560, 32}}, // moved out of the top edge by its own height (240)
        {4, {24, -9, 560, 32}},
    };
    for (const Case& c : cases) {
        defaults->set("openStyle", Value(std::int64_t(c.style)));
        model->halfOpen.set(true);
        model->expanded.set(true);
        settle();
        ASSERT_FALSE(find("strip"));
        withAnimation(Animation::linear(1), [&] { model->halfOpen.set(false); });
        queue->advance(0.5);
        auto strip = find("strip");
        ASSERT_TRUE(strip) << c.style;
        EXPECT_NEAR(strip.opacity, 0.5, 0.02) << c.style;
        const QRectF& f = strip.frame;
        const QRectF& e = c.strip;
        const double slack = 0.02 * 560; // a frame's worth of progress either way
        EXPECT_NEAR(f.left(), e.left(), slack) << c.style;
        EXPECT_NEAR(f.top(), e.top(), 0.02 * 240) << c.style;
        EXPECT_NEAR(f.width(), e.width(), slack) << c.style;
        EXPECT_NEAR(f.height(), e.height(), 1) << c.style;
        settle();
        EXPECT_EQ(find("strip").frame, QRectF(24, 0, 560, 32)) << c.style;
        model->expanded.set(false);
        model->halfOpen.set(false);
        settle();
    }
}
