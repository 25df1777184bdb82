// The video converters' numeric rules, without any movie.
#include "actions/video/FrameScaler.h"
#include "actions/video/Orientation.h"
#include "actions/video/ShrinkVideo.h"
#include "actions/video/VideoComposition.h"
#include "actions/video/VideoToGif.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(ShrinkRules, PresetFollowsTheShortSide) {
    struct Case {
        double w, h;
        ExportPreset preset;
    } cases[] = {
        {3840, 2160, ExportPreset::preset1920x1080}, {1080, 1920, ExportPreset::preset1280x720},
        {640, 480, ExportPreset::mediumQuality},     {1920, 1080, ExportPreset::preset1280x720},
        {1280, 720, ExportPreset::mediumQuality},    {1081, 2000, ExportPreset::preset1920x1080},
    };
    for (auto& c : cases)
        EXPECT_EQ(shrinkPreset(c.w, c.h), c.preset) << c.w << "x" << c.h;
}

TEST(ShrinkRules, RefusesResultsOfAtLeastNinetyFivePercent) {
    EXPECT_TRUE(alreadySmall(1'000'000, 950'000));
    EXPECT_TRUE(alreadySmall(1'000'000, 1'200'000));
    EXPECT_FALSE(alreadySmall(1'000'000, 949'999));
    // 95 % of 999 bytes is 949.05, truncated to 949.
    EXPECT_TRUE(alreadySmall(999, 949));
    EXPECT_FALSE(alreadySmall(999, 948));
    EXPECT_FALSE(alreadySmall(0, 10));
}

TEST(GifRules, FrameTimes) {
    auto t = gifFrameTimes(2.55);
    ASSERT_EQ(t.size(), 25u);
    EXPECT_DOUBLE_EQ(t.front(), 0);
    EXPECT_DOUBLE_EQ(t[1], 0.1);
    EXPECT_DOUBLE_EQ(t.back(), 2.4);
    t = gifFrameTimes(40);
    ASSERT_EQ(t.size(), 150u);
    EXPECT_DOUBLE_EQ(t.back(), 14.9);
    EXPECT_EQ(gifFrameTimes(0.05), std::vector<double>{0});
    EXPECT_EQ(gifFrameTimes(0), std::vector<double>{0});
    EXPECT_TRUE(gifFrameTimes(std::nan("")).empty());
    EXPECT_TRUE(gifFrameTimes(INFINITY).empty());
}

TEST(PresetSizes, FitTheBoxKeepingAspectAndEvenSides) {
    struct Case {
        double w, h, boxW, boxH;
        PixelSize expected;
    } cases[] = {
        {3840, 2160, 1920, 1080, {1920, 1080}},
        {1080, 1920, 720, 1280, {720, 1280}}, // a portrait picture in the turned box
        {1000, 563, 1280, 720, {1000, 562}},  // never enlarged; odd sides come down to even
        {4000, 1000, 1920, 1080, {1920, 480}},
        {3, 3, 1920, 1080, {2, 2}},
    };
    for (auto& c : cases)
        EXPECT_EQ(fitInside(c.w, c.h, c.boxW, c.boxH, true), c.expected) << c.w << "x" << c.h;
    EXPECT_EQ(fitInside(1920, 1080, 480, 480, false), (PixelSize{480, 270}));
}

// Every quarter-turn orientation moves each pixel where the matrix, moved to the origin, puts it.
TEST(Orientation, PlanesMoveWhereTheMatrixSays) {
    const int w = 3, h = 2;
    const uint8_t src[h][w] = {{1, 2, 3}, {4, 5, 6}};
    for (int a : {-1, 0, 1})
        for (int b : {-1, 0, 1})
            for (int c : {-1, 0, 1})
                for (int d : {-1, 0, 1}) {
                    if (a * d - b * c == 0 || std::abs(a) + std::abs(b) != 1 ||
                        std::abs(c) + std::abs(d) != 1)
                        continue;
                    const AffineTransform m{double(a), double(b), double(c), double(d), 0, 0};
                    const Orientation o = Orientation::of(m);
                    const Rect box = m.apply(Rect{0, 0, w, h});
                    const int ow = int(box.width), oh = int(box.height);
                    std::vector<uint8_t> out(size_t(ow * oh), 0);
                    orientPlane(&src[0][0], w, w, h, 1, o, out.data(), ow);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            // Pixel centres map to pixel centres.
                            const Point p = m.apply(Point{x + 0.5, y + 0.5});
                            const int u = int(std::floor(p.x - box.x)), v = int(std::floor(p.y - box.y));
                            EXPECT_EQ(out[size_t(v * ow + u)], src[y][x])
                                << a << b << c << d << " at " << x << "," << y;
                        }
                    EXPECT_EQ(o.inverted().isIdentity(), o.isIdentity());
                }
}

TEST(VideoComposition, TransformIsSetThenRampedAndHeld) {
    VideoComposition c(606, 1080, 30);
    auto at = [](double x) { return AffineTransform::translation(x, 0); };
    c.setTransform(at(-10));
    c.addTransformRamp(at(-10), at(-20), 1, 2);
    c.addTransformRamp(at(-30), at(-40), 3, 4);
    struct Case {
        double t, tx;
    } cases[] = {{0, -10},   {0.99, -10},   {1, -10}, {1.5, -15}, {2, -20},
                 {2.5, -20}, {3.25, -32.5}, {4, -40}, {9, -40}};
    for (auto& k : cases)
        EXPECT_NEAR(c.transformAt(k.t).tx, k.tx, 1e-9) << "t=" << k.t;
}
