// The media layer's exporter and the export routine, on small movies made here.
#include "actions/video/Export.h"
#include "VideoFixtures.h"
#include "actions/ActionError.h"
#include "actions/video/LibAv.h"
#include "actions/video/VideoInfo.h"

#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

using namespace video_fixtures;
using testing_support::TempDir;

namespace {
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}
} // namespace

TEST(Export, ReportsProgressFromThePollingThreadUpToOne) {
    TempDir dir;
    const auto input = clip(dir, "Clip.mp4", 160, 90, 1.0);
    std::mutex m;
    std::vector<double> seen;
    std::set<std::thread::id> threads;
    const auto out = dir / "out.mp4";
    exportAsset(MediaAsset::open(input), ExportPreset::highestQuality, std::nullopt, out,
                ExportFileType::mpeg4, [&](double p) {
                    std::lock_guard lock(m);
                    seen.push_back(p);
                    threads.insert(std::this_thread::get_id());
                });
    ASSERT_FALSE(seen.empty());
    for (double p : seen)
        EXPECT_TRUE(p >= 0 && p <= 1) << p;
    // The poll reports from its own thread: at once when it starts and once more as it winds down.
    EXPECT_FALSE(threads.count(std::this_thread::get_id()));
    EXPECT_DOUBLE_EQ(*std::max_element(seen.begin(), seen.end()), 1.0);

    auto probed = probe(out);
    EXPECT_EQ(stream(probed, "video").value("codec_name", ""), "h264");
    EXPECT_EQ(stream(probed, "video").value("width", 0), 160);
    EXPECT_EQ(stream(probed, "video").value("pix_fmt", ""), "yuv420p");
    EXPECT_EQ(stream(probed, "audio").value("codec_name", ""), "aac");
    EXPECT_NEAR(std::stod(probed["format"].value("duration", "0")), 1.0, 0.1);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"Clip.mp4", "out.mp4"}));
}

TEST(Export, NetworkUseMovesTheIndexToTheFront) {
    TempDir dir;
    const auto input = clip(dir, "Clip.mp4", 64, 36, 0.3);
    const auto out = dir / "out.mp4";
    exportAsset(MediaAsset::open(input), ExportPreset::mediumQuality, std::nullopt, out,
                ExportFileType::mpeg4, {});
    const std::string bytes = testing_support::readText(out);
    ASSERT_NE(bytes.find("moov"), std::string::npos);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
}

// The sized presets fit their box in the picture's own orientation.
TEST(Export, SizedPresetFitsAPortraitPictureInAPortraitBox) {
    TempDir dir;
    const auto input = clip(dir, "Tall.mp4", 304, 1440, 0.2, 30, false);
    const auto out = dir / "out.mp4";
    exportAsset(MediaAsset::open(input), ExportPreset::preset1280x720, std::nullopt, out,
                ExportFileType::mpeg4, {});
    auto v = stream(probe(out), "video");
    EXPECT_EQ(v.value("width", 0), 270);
    EXPECT_EQ(v.value("height", 0), 1280);
}

TEST(Export, M4APresetWritesTheSoundAlone) {
    TempDir dir;
    const auto input = clip(dir, "Clip.mp4", 64, 36, 0.5);
    const auto out = dir / "Clip.m4a";
    exportAsset(MediaAsset::open(input), ExportPreset::appleM4A, std::nullopt, out, ExportFileType::appleM4A,
                {});
    auto probed = probe(out);
    EXPECT_EQ(stream(probed, "video"), nullptr);
    EXPECT_EQ(stream(probed, "audio").value("codec_name", ""), "aac");
    EXPECT_NE(probed["format"].value("format_name", "").find("m4a"), std::string::npos);
}

TEST(Export, FailuresLeaveNothingAndSayWhy) {
    TempDir dir;
    const auto silent = clip(dir, "Silent.mp4", 64, 36, 0.2, 30, false);
    EXPECT_EQ(messageOf([&] {
                  exportAsset(MediaAsset::open(silent), ExportPreset::appleM4A, std::nullopt, dir / "a.m4a",
                              ExportFileType::appleM4A, {});
              }),
              "This file can't be exported");
    // A folder that is not there: the library's own description, and no file anywhere.
    const std::string why = messageOf([&] {
        exportAsset(MediaAsset::open(silent), ExportPreset::mediumQuality, std::nullopt,
                    dir / "gone" / "b.mp4", ExportFileType::mpeg4, {});
    });
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(dir.list(), std::vector<std::string>{"Silent.mp4"});
}

TEST(Export, NeverReplacesAnExistingFile) {
    TempDir dir;
    const auto input = clip(dir, "Clip.mp4", 64, 36, 0.2, 30, false);
    testing_support::writeText(dir / "taken.mp4", "mine");
    EXPECT_ANY_THROW(exportAsset(MediaAsset::open(input), ExportPreset::mediumQuality, std::nullopt,
                                 dir / "taken.mp4", ExportFileType::mpeg4, {}));
    EXPECT_EQ(testing_support::readText(dir / "taken.mp4"), "mine");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"Clip.mp4", "taken.mp4"}));
}

// A clip shot sideways: the facts and every result refer to the picture as shown, and ffmpeg's own
// turning of the source is the reference for the pixels.
TEST(Export, SidewaysClipsComeOutUpright) {
    TempDir dir;
    ffmpeg(
        "-f lavfi -i \"color=red:s=32x32:d=0.3,format=yuv420p[l];color=blue:s=32x32:d=0.3,format=yuv420p[r];"
        "[l][r]hstack\" -c:v libx264 -preset ultrafast " +
        testing_support::quote((dir / "flat.mp4").string()));
    for (int degrees : {90, 180, 270}) {
        const auto input = dir / ("turned" + std::to_string(degrees) + ".mp4");
        ffmpeg("-i " + testing_support::quote((dir / "flat.mp4").string()) +
               " -c copy -metadata:s:v:0 rotate=" + std::to_string(degrees) + " " +
               testing_support::quote(input.string()));
        const auto asset = MediaAsset::open(input);
        const VideoInfo info = videoInfo(asset);
        const bool sideways = degrees != 180;
        EXPECT_EQ(info.width, sideways ? 32 : 64) << degrees;
        EXPECT_EQ(info.height, sideways ? 64 : 32) << degrees;
        const Point origin = info.upright.apply(Point{0, 0});
        const Point corner = info.upright.apply(Point{64, 32});
        EXPECT_EQ(std::min(origin.x, corner.x), 0) << degrees;
        EXPECT_EQ(std::min(origin.y, corner.y), 0) << degrees;

        const auto out = dir / ("out" + std::to_string(degrees) + ".mp4");
        exportAsset(asset, ExportPreset::highestQuality, std::nullopt, out, ExportFileType::mpeg4, {});
        const int w = int(info.width), h = int(info.height);
        const Picture expected = frameAt(input, 0.1, w, h);
        const Picture got = frameAt(out, 0.1, w, h); // the result has no turn of its own to apply
        EXPECT_EQ(stream(probe(out), "video").value("width", 0), w);
        for (auto [x, y] : {std::pair{2, 2}, std::pair{w - 10, h - 10}}) {
            auto e = expected.mean(x, y, 8, 8), g = got.mean(x, y, 8, 8);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(g[c], e[c], 25) << degrees << " at " << x << "," << y;
        }
    }
}
