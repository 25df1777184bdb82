// The subject-following crop: its numbers, and whole crops of small made-up movies.
#include "VideoFixtures.h"
#include "actions/Catalogue.h"
#include "actions/video/CropVideo.h"
#include "actions/video/Subject.h"
#include "actions/video/VideoActions.h"

#include <cstring>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace video_fixtures;
using testing_support::quote;
using testing_support::TempDir;

TEST(CropRules, WindowAndRenderSizes) {
    struct Case {
        double w, h, aw, ah, cropW, cropH;
        int renderW, renderH;
    } cases[] = {
        {1920, 1080, 9, 16, 607.5, 1080, 606, 1080},
        {1920, 1080, 4, 5, 864, 1080, 864, 1080},
        {1920, 1080, 1, 1, 1080, 1080, 1080, 1080},
        {1080, 1920, 9, 16, 1080, 1920, 1080, 1920},
        {1080, 1920, 1, 1, 1080, 1080, 1080, 1080},
        {1280, 720, 9, 16, 405, 720, 404, 720},
        {1, 1, 9, 16, 0.5625, 1, 2, 2},
    };
    for (auto& c : cases) {
        const CropSize s = cropSize(c.w, c.h, c.aw, c.ah);
        EXPECT_DOUBLE_EQ(s.cropWidth, c.cropW) << c.w << "x" << c.h << " " << c.aw << ":" << c.ah;
        EXPECT_DOUBLE_EQ(s.cropHeight, c.cropH) << c.w << "x" << c.h << " " << c.aw << ":" << c.ah;
        EXPECT_EQ(s.renderWidth, c.renderW) << c.w << "x" << c.h << " " << c.aw << ":" << c.ah;
        EXPECT_EQ(s.renderHeight, c.renderH) << c.w << "x" << c.h << " " << c.aw << ":" << c.ah;
    }
}

TEST(CropRules, WindowOffsetsAreClampedAndRounded) {
    EXPECT_EQ(windowOffset(0.5, 1920, 606), 657);
    EXPECT_EQ(windowOffset(0.1, 1920, 606), 0);
    EXPECT_EQ(windowOffset(0.9, 1920, 606), 1314);
    EXPECT_EQ(windowOffset(0.25, 1001, 2), 249);   // 249.25
    EXPECT_EQ(windowOffset(0.2505, 1000, 2), 250); // 249.5, half away from zero
    EXPECT_EQ(windowOffset(0.7, 1080, 1080), 0);
}

TEST(CropRules, FrameDurationComesFromTheRoundedRate) {
    EXPECT_EQ(frameTimescale(29.97f), 30);
    EXPECT_EQ(frameTimescale(23.976f), 24);
    EXPECT_EQ(frameTimescale(59.94f), 60);
    EXPECT_EQ(frameTimescale(0), 30);
    EXPECT_EQ(frameTimescale(12.5f), 13);
}

TEST(CropRules, CompositionRampsTheWindowBetweenPathEntries) {
    VideoInfo info;
    info.width = 1920;
    info.height = 1080;
    info.fps = 29.97f;
    const CropSize size = cropSize(1920, 1080, 9, 16);
    const SubjectPath path = {{0.5, {0.5, 0.5}}, {1.5, {0.1, 0.5}}, {2.5, {0.9, 0.5}}};
    const VideoComposition c = cropComposition(info, path, size);
    EXPECT_EQ(c.renderWidth(), 606);
    EXPECT_EQ(c.renderHeight(), 1080);
    EXPECT_EQ(c.frameTimescale(), 30);
    EXPECT_EQ(c.rampCount(), 2u);
    struct Case {
        double t, tx;
    } cases[] = {{0, -657}, {0.5, -657}, {1.0, -328.5}, {1.5, 0}, {2.0, -657}, {2.5, -1314}, {9, -1314}};
    for (auto& k : cases)
        EXPECT_NEAR(c.transformAt(k.t).tx, k.tx, 1e-9) << k.t;
    EXPECT_EQ(c.transformAt(1).ty, 0);
}

TEST(CropRules, ASidewaysPictureIsCroppedUpright) {
    VideoInfo info;
    info.width = 1080; // stored 1920 × 1080, shown turned a quarter
    info.height = 1920;
    info.upright = AffineTransform{0, 1, -1, 0, 1080, 0};
    const CropSize size = cropSize(1080, 1920, 1, 1);
    const AffineTransform t = windowTransform(info, {0.5, 0.7}, size);
    // The window's top-left corner, 1080 × 1080 from y = 1344 - 540 of the upright picture, is at the origin.
    const Point topLeft = t.apply(info.upright.inverted().apply(Point{0, 804}));
    EXPECT_NEAR(topLeft.x, 0, 1e-9);
    EXPECT_NEAR(topLeft.y, 0, 1e-9);
}

TEST(CropRules, TraceLines) {
    EXPECT_EQ(traceLine({0, {0.5, 0.5}}), "t=0.00 x=0.50 y=0.50\n");
    EXPECT_EQ(traceLine({12.345, {0.126, 1}}), "t=12.35 x=0.13 y=1.00\n");
}

TEST(Subject, ABrightObjectOnADarkFieldIsTheSubject) {
    cv::Mat image(270, 480, CV_8UC3, cv::Scalar(10, 10, 10));
    cv::rectangle(image, cv::Rect(300, 60, 40, 40), cv::Scalar(255, 255, 255), cv::FILLED);
    auto p = subject(image);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 320.0 / 480, 0.03);
    EXPECT_NEAR(p->y, 80.0 / 270, 0.03);
    EXPECT_FALSE(subject(cv::Mat(270, 480, CV_8UC3, cv::Scalar(90, 90, 90))));
}

namespace {
// The horizontal centre of the bright pixels of a picture, and how many there are.
std::pair<double, int> brightCentre(const Picture& p) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (uint8_t(p.rgb[(size_t(y) * p.width + x) * 3 + 1]) > 160) sum += x, ++count;
    return {count ? sum / count : -1, count};
}
} // namespace

// A white square crosses a dark 640 × 360 field from left to right in 4 s; the 9:16 window
// (202 × 360) keeps it inside.
TEST(CropVideo, TheWindowFollowsAMovingObject) {
    TempDir dir;
    const auto input = movingSquare(dir, 4, 60, 120);
    std::vector<double> progress;
    auto offer = actions({input});
    ASSERT_TRUE(offered(offer, "9x16"));
    const Paths result = runVideoAction("9x16", offer.files, [&](double p) { progress.push_back(p); });
    ASSERT_EQ(result, Paths{dir / "Moving 9x16.mp4"});
    auto v = stream(probe(result[0]), "video");
    EXPECT_EQ(v.value("width", 0), 202);
    EXPECT_EQ(v.value("height", 0), 360);
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_NE(std::find(progress.begin(), progress.end(), 0.3), progress.end());

    for (double t : {0.6, 2.0, 3.4}) {
        const Picture frame = frameAt(result[0], t, 202, 360);
        auto [x, count] = brightCentre(frame);
        // The whole square is inside the window, not at its edge.
        EXPECT_GT(count, 40 * 40 * 8 / 10) << "at " << t;
        EXPECT_GT(x, 30) << "at " << t;
        EXPECT_LT(x, 202 - 30) << "at " << t;
    }
}

TEST(CropVideo, NothingToFindIsCroppedAroundTheCentreAndTraced) {
    TempDir dir;
    const auto input = dir / "Plain.mp4";
    ffmpeg("-f lavfi -i color=c=0x406080:s=320x180:r=25:d=1 -c:v libx264 -preset ultrafast " +
           quote(input.string()));
    auto r = testing_support::runProcess(
        {testing_support::quillabyExecutable().string(), "--run", "1x1", input.string()},
        {"QUILLABY_DEBUG="});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, (dir / "Plain 1x1.mp4").string() + "\n");
    EXPECT_NE(r.err.find("t=0.00 x=0.50 y=0.50\n"), std::string::npos) << r.err;
    auto v = stream(probe(dir / "Plain 1x1.mp4"), "video");
    EXPECT_EQ(v.value("width", 0), 180);
    EXPECT_EQ(v.value("height", 0), 180);
    EXPECT_EQ(v.value("r_frame_rate", ""), "25/1");
}

// A clip stored 64 × 32 and shown turned a quarter: the crop works on the upright 32 × 64 picture
// (its 9:16 window is 32 × 56) and its pixels are those of the upright picture.
TEST(CropVideo, ASidewaysClipIsCroppedInItsUprightPicture) {
    TempDir dir;
    ffmpeg("-f lavfi -i "
           "\"color=red:s=32x32:r=30:d=0.5,format=yuv420p[l];color=blue:s=32x32:r=30:d=0.5,format=yuv420p[r];"
           "[l][r]hstack\" -c:v libx264 -preset ultrafast " +
           quote((dir / "flat.mp4").string()));
    const auto input = dir / "Turned.mp4";
    ffmpeg("-i " + quote((dir / "flat.mp4").string()) + " -c copy -metadata:s:v:0 rotate=90 " +
           quote(input.string()));
    auto result = cropVideo(input, 9, 16, {});
    ASSERT_EQ(result, Paths{dir / "Turned 9x16.mp4"});
    auto v = stream(probe(result[0]), "video");
    ASSERT_EQ(v.value("width", 0), 32);
    ASSERT_EQ(v.value("height", 0), 56);
    const Picture upright = frameAt(input, 0.2, 32, 64);
    const Picture cropped = frameAt(result[0], 0.2, 32, 56);
    for (auto [y, yUpright] : {std::pair{2, 2}, std::pair{46, 54}}) {
        auto e = upright.mean(4, yUpright, 24, 6), g = cropped.mean(4, y, 24, 6);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(g[c], e[c], 25) << "row " << y;
    }
}

// Files whose header states a length their frames never reach: a WebM cut in half (8 s stated,
// about 4 s left) and a Matroska file of 1.7 s whose header says 18:52. The crop ends with the last
// frame instead of holding it to the stated length.
TEST(CropVideo, AFileShorterThanItsHeaderSaysEndsWithItsLastFrame) {
    TempDir dir;
    ffmpeg("-f lavfi -i testsrc2=s=160x90:r=10:d=8 -c:v libvpx -b:v 200k " +
           quote((dir / "Whole.webm").string()));
    const std::string whole = testing_support::readText(dir / "Whole.webm");
    testing_support::writeText(dir / "Cut.webm", whole.substr(0, whole.size() / 2));

    ffmpeg("-f lavfi -i testsrc2=s=160x90:r=10:d=1.7 -c:v libx264 -preset ultrafast " +
           quote((dir / "Short.mkv").string()));
    std::string mkv = testing_support::readText(dir / "Short.mkv");
    // The segment's Duration element (ID 44 89, an 8-byte float of milliseconds) made 1,132,000.
    const auto at = mkv.find("\x44\x89\x88");
    ASSERT_NE(at, std::string::npos);
    const double stated = 1132000;
    uint64_t bits;
    std::memcpy(&bits, &stated, 8);
    for (int i = 0; i < 8; ++i)
        mkv[at + 3 + i] = char(bits >> (56 - 8 * i));
    testing_support::writeText(dir / "Long.mkv", mkv);
    ASSERT_NEAR(std::stod(probe(dir / "Long.mkv")["format"].value("duration", "0")), 1132, 1);

    struct Case {
        std::string name;
        double shortest, longest;
    } cases[] = {{"Cut.webm", 1.0, 6.0}, {"Long.mkv", 1.5, 2.0}};
    for (auto& c : cases) {
        auto result = cropVideo(dir / c.name, 1, 1, {});
        ASSERT_EQ(result.size(), 1u) << c.name;
        const double length = std::stod(probe(result[0])["format"].value("duration", "0"));
        EXPECT_GT(length, c.shortest) << c.name;
        EXPECT_LT(length, c.longest) << c.name << ": the last frame was held to the stated length";
    }
}

// A broadcast stream whose data track begins 0.8 s before its picture: results start with the
// picture instead of holding its first frame over the data track's lead.
TEST(CropVideo, ADataTrackBeforeThePictureAddsNoFrozenLead) {
    TempDir dir;
    testing_support::writeText(dir / "cues.bin", std::string(2000, '\x5a'));
    const auto input = dir / "Lead.ts";
    ffmpeg("-itsoffset 0.8 -f lavfi -i testsrc2=s=160x90:r=10:d=1 -f data -i " +
           quote((dir / "cues.bin").string()) + " -map 0:v -map 1 -c:v libx264 -preset ultrafast -c:d copy " +
           quote(input.string()));
    const auto probed = probe(input);
    ASSERT_EQ(probed["streams"].size(), 2u);
    ASSERT_NEAR(std::stod(probed["format"].value("duration", "0")), 1.8, 0.05);

    struct Case {
        std::string action, result;
    } cases[] = {{"1x1", "Lead 1x1.mp4"}, {"gif", "Lead.gif"}};
    for (auto& c : cases) {
        auto r = testing_support::runProcess(
            {testing_support::quillabyExecutable().string(), "--run", c.action, input.string()});
        ASSERT_EQ(r.status, 0) << c.action << r.out << r.err;
        EXPECT_EQ(r.out, (dir / c.result).string() + "\n");
        const double length = std::stod(probe(dir / c.result)["format"].value("duration", "0"));
        EXPECT_NEAR(length, 1.0, 0.15) << c.action << ": the data track's lead was held";
    }
}

// Some writers leave the movie's and the track's stated length at zero though every frame is
// stored: the crop reads the frames instead of refusing the file.
TEST(CropVideo, AZeroStatedLengthIsReadFromTheFrames) {
    TempDir dir;
    ffmpeg("-f lavfi -i testsrc2=s=160x90:r=10:d=1 -c:v libx264 -preset ultrafast " +
           quote((dir / "Whole.mp4").string()));
    std::string movie = testing_support::readText(dir / "Whole.mp4");
    // Version 0 headers: the length follows the box name, its version and flags and 12 (movie,
    // media) or 16 (track) bytes of times and numbers.
    for (auto [box, offset] : {std::pair{"mvhd", 16}, std::pair{"mdhd", 16}, std::pair{"tkhd", 20}}) {
        const auto at = movie.find(box);
        ASSERT_NE(at, std::string::npos) << box;
        ASSERT_EQ(movie[at + 4], '\0') << box;
        movie.replace(at + 4 + offset, 4, std::string(4, '\0'));
    }
    const auto input = dir / "Zero.mp4";
    testing_support::writeText(input, movie);
    ASSERT_EQ(std::stod(probe(input)["format"].value("duration", "1")), 0.0);

    auto result = cropVideo(input, 1, 1, {});
    ASSERT_EQ(result, Paths{dir / "Zero 1x1.mp4"});
    const auto probed = probe(result[0], true);
    EXPECT_NEAR(std::stod(probed["format"].value("duration", "0")), 1.0, 0.15);
    EXPECT_EQ(probed["frames"].size(), 10u);
}
