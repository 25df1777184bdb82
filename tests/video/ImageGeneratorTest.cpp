// Pictures at requested times: each frame of the fixture carries its own number in its brightness.
#include "actions/video/ImageGenerator.h"
#include "VideoFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace video_fixtures;
using testing_support::TempDir;

namespace {
// Frame n of the fixture has luma 20 + 3n; the generator gives full-range RGB.
int frameNumber(const VideoImage& image) {
    double sum = 0;
    for (size_t i = 0; i < image.rgb.size(); i += 3)
        sum += image.rgb[i + 1];
    const double grey = sum / double(image.rgb.size() / 3);
    const double luma = grey * 219.0 / 255.0 + 16;
    return int(std::lround((luma - 20) / 3));
}

fs::path numberedClip(const TempDir& dir, const std::string& extra = "") {
    const auto out = dir / "numbered.mp4";
    ffmpeg("-f lavfi -i \"color=black:s=96x64:r=30:d=2,geq=lum='20+N*3':cb=128:cr=128\" -c:v libx264 -qp 0 "
           "-g 10 "
           "-pix_fmt yuv420p " +
           extra + " " + testing_support::quote(out.string()));
    return out;
}
} // namespace

TEST(ImageGenerator, GivesTheFrameShownAtEachTimeInAnyOrder) {
    TempDir dir;
    const auto asset = MediaAsset::open(numberedClip(dir));
    ImageGenerator generator(asset, 480, 480, 0, 0);
    // Forward, backward, across key frames, the first and the last frame.
    for (double t : {0.0, 0.5, 0.2, 1.9, 1.0, 1.03, 0.1, 1.966, 1.99}) {
        auto image = generator.image(t);
        ASSERT_TRUE(image) << t;
        const int expected = std::min(59, int(std::lround(t * 30)));
        EXPECT_EQ(frameNumber(*image), expected) << "at " << t;
        EXPECT_NEAR(image->time, expected / 30.0, 1e-3) << "at " << t;
        EXPECT_EQ(image->width, 96);
        EXPECT_EQ(image->height, 64);
    }
    // Past the last frame's end there is nothing to show: holding that frame would freeze it.
    EXPECT_FALSE(generator.image(2.1));
    EXPECT_FALSE(generator.image(5.0));
    auto again = generator.image(0.5);
    ASSERT_TRUE(again);
    EXPECT_EQ(frameNumber(*again), 15);
}

TEST(ImageGenerator, ScalesToFitTheBoxAndStaysWithinTheTolerance) {
    TempDir dir;
    const auto asset = MediaAsset::open(numberedClip(dir));
    ImageGenerator generator(asset, 48, 48, 0.25, 0.25);
    for (double t : {0.3, 1.4, 0.7}) {
        auto image = generator.image(t);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 48);
        EXPECT_EQ(image->height, 32);
        EXPECT_LE(std::abs(image->time - t), 0.25 + 1e-6) << t;
    }
}

TEST(ImageGenerator, AMovieWithoutPicturesGivesNone) {
    TempDir dir;
    ffmpeg("-f lavfi -i sine=duration=0.3 -c:a aac " + testing_support::quote((dir / "sound.m4a").string()));
    ImageGenerator generator(MediaAsset::open(dir / "sound.m4a"), 480, 480, 0, 0);
    EXPECT_FALSE(generator.image(0));
}

namespace {
// The numbered clip with two B-frames between its other frames, none of them referred to (lossless
// coding would have none); and the type of each frame in showing order.
fs::path clipWithBFrames(const TempDir& dir) {
    return numberedClip(dir, "-qp 4 -bf 2 -x264-params b-adapt=0:b-pyramid=none");
}

std::string frameTypes(const fs::path& file) {
    std::string types;
    const auto probed = probe(file, true);
    for (auto& f : probed["frames"])
        if (f.value("media_type", "") == "video") types += f.value("pict_type", "?");
    return types;
}
} // namespace

TEST(ImageGenerator, FastDecodingLeavesOutBFramesWithinTheTolerance) {
    TempDir dir;
    const auto file = clipWithBFrames(dir);
    const std::string types = frameTypes(file);
    ASSERT_EQ(types.size(), 60u);
    ASSERT_NE(types.find('B'), std::string::npos) << types;
    const auto asset = MediaAsset::open(file);
    ImageGenerator generator(asset, 480, 480, 0.1, 0.1);
    generator.setFastDecoding(true);
    // Halfway between two B-frames, at least 0.15 s from a key frame; forward, then back.
    for (double t : {4.5 / 30, 14.5 / 30, 24.5 / 30, 44.5 / 30, 34.5 / 30}) {
        auto image = generator.image(t);
        ASSERT_TRUE(image) << t;
        const int n = frameNumber(*image);
        EXPECT_LE(std::abs(n / 30.0 - t), 0.1 + 1e-6) << "at " << t;
        EXPECT_NE(types[size_t(n)], 'B') << "frame " << n << " at " << t << " of " << types;
    }
}

TEST(ImageGenerator, FastDecodingGivesExactFramesWhenTheToleranceLeavesNoOther) {
    TempDir dir;
    const auto file = clipWithBFrames(dir);
    const auto asset = MediaAsset::open(file);
    ImageGenerator generator(asset, 480, 480, 0, 0);
    generator.setFastDecoding(true);
    for (double t : {0.0, 0.5, 0.2, 1.9, 1.0, 1.03, 0.1, 1.966}) {
        auto image = generator.image(t);
        ASSERT_TRUE(image) << t;
        EXPECT_EQ(frameNumber(*image), int(std::lround(t * 30))) << "at " << t;
    }
}
