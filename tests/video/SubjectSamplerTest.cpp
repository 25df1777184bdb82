// Finding the subject in many samples at once: answers in sample order, every sample reported.
#include "actions/video/SubjectSampler.h"
#include "VideoFixtures.h"
#include "actions/video/SubjectPath.h"

#include <gtest/gtest.h>
#include <thread>

using namespace video_fixtures;
using testing_support::quote;
using testing_support::TempDir;

// A white square crosses a dark field from left to right: each sample finds it further right, and
// the answers come back in the order of the samples, each reported once, in order, on the caller.
TEST(SubjectSampler, AnswersComeInSampleOrder) {
    TempDir dir;
    const auto input = movingSquare(dir, 6, 20, 90);
    const auto times = subject_path::sampleTimes(6);
    ASSERT_EQ(times.size(), 12u);
    std::vector<std::size_t> reported;
    const auto caller = std::this_thread::get_id();
    const auto found = sampleSubjects(MediaAsset::open(input), times, [&](std::size_t i) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        reported.push_back(i);
    });
    ASSERT_EQ(found.size(), times.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(reported[i], i);
        ASSERT_TRUE(found[i]) << i;
        // The square's centre is at 40 + 90 t pixels of 640.
        EXPECT_NEAR(found[i]->x, (40 + 90 * times[i]) / 640, 0.03) << "sample " << i;
    }
    ASSERT_EQ(reported.size(), times.size());
}

// Decoders that each take a stretch of the movie, starting from the key frame before it, answer
// every sample from a picture within the quarter second of its time, as one decoder reading it all
// does: a sample answered from its neighbour's picture (12 pixels away here) or not at all shows.
TEST(SubjectSampler, StretchesDecodedSideBySideAnswerEverySampleFromItsOwnPicture) {
    TempDir dir;
    const auto input = movingSquare(dir, 12, 20, 48);
    const auto times = subject_path::sampleTimes(12);
    ASSERT_EQ(times.size(), 24u);
    const MediaAsset asset = MediaAsset::open(input);
    for (unsigned decoders : {1u, 2u, 3u, 24u}) {
        std::vector<std::size_t> reported;
        const auto found = sampleSubjects(
            asset, times, [&](std::size_t i) { reported.push_back(i); }, decoders);
        ASSERT_EQ(found.size(), times.size());
        ASSERT_EQ(reported.size(), times.size()) << decoders << " decoders";
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(reported[i], i);
            ASSERT_TRUE(found[i]) << decoders << " decoders, sample " << i;
            // The square's centre is at 40 + 48 t pixels of 640; the tolerance allows 12 pixels.
            EXPECT_NEAR(found[i]->x, (40 + 48 * times[i]) / 640, 16.0 / 640)
                << decoders << " decoders, sample " << i;
        }
    }
}

TEST(SubjectSampler, AMovieWithoutPicturesHasNoPointsAndReportsEverySample) {
    TempDir dir;
    ffmpeg("-f lavfi -i sine=duration=0.3 -c:a aac " + quote((dir / "sound.m4a").string()));
    std::size_t reports = 0;
    const auto found = sampleSubjects(MediaAsset::open(dir / "sound.m4a"), {0.1, 0.2, 0.3, 0.4},
                                      [&](std::size_t) { ++reports; });
    EXPECT_EQ(found, (std::vector<std::optional<Point>>(4)));
    EXPECT_EQ(reports, 4u);
}
