// The video rows of the catalogue, and "shrink" and "gif" as it runs them, on small movies made here.
#include "VideoFixtures.h"
#include "actions/Catalogue.h"
#include "actions/video/GifWriter.h"
#include "actions/video/ShrinkVideo.h"
#include "actions/video/VideoActions.h"
#include "actions/video/VideoToGif.h"

#include <cmath>
#include <gtest/gtest.h>
#include <mutex>

using namespace video_fixtures;
using testing_support::quote;
using testing_support::TempDir;

namespace {
// Runs an offered action; returns its results, or its error's message in `error`.
Paths run(const std::string& id, const Paths& files, std::string* error = nullptr,
          std::vector<double>* progress = nullptr) {
    auto offer = actions(files);
    std::mutex m;
    try {
        if (!offered(offer, id)) throw std::runtime_error("no action " + id);
        return runVideoAction(id, offer.files, [&](double p) {
            std::lock_guard lock(m);
            if (progress) progress->push_back(p);
        });
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return {};
    }
}
} // namespace

TEST(VideoCatalogue, OffersTheVideoActionsInOrder) {
    std::vector<std::vector<std::string>> rows;
    for (auto& a : actions({"/x/Clip.mov", "/x/b.mkv"}).actions)
        rows.push_back({a.id, a.title, a.symbol});
    const std::vector<std::vector<std::string>> all = {
        {"9x16", "9:16", "rectangle.portrait"},
        {"4x5", "4:5", "rectangle.portrait.fill"},
        {"1x1", "1:1", "square"},
        {"shrink", "Shrink", "arrow.down.right.and.arrow.up.left"},
        {"gif", "GIF", "sparkles.rectangle.stack"},
        {"mp3", "MP3", "waveform"},
        {"wav", "WAV", "waveform.path"},
    };
    EXPECT_EQ(rows, all);
}

TEST(ShrinkVideo, WritesASmallerMovieAndNamesASecondOneApart) {
    TempDir dir;
    const auto input = clip(dir, "Clip.mov", 320, 240, 0.5, 30, true, "-crf 5");
    std::vector<double> progress;
    auto first = run("shrink", {input}, nullptr, &progress);
    ASSERT_EQ(first, Paths{dir / "Clip small.mp4"});
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    for (double p : progress)
        EXPECT_TRUE(p >= 0 && p <= 1);
    EXPECT_LT(fs::file_size(first[0]), fs::file_size(input) * 95 / 100);
    auto v = stream(probe(first[0]), "video");
    EXPECT_EQ(v.value("codec_name", ""), "h264");
    EXPECT_EQ(v.value("width", 0), 320); // medium quality keeps the size

    EXPECT_EQ(run("shrink", {input}), Paths{dir / "Clip small 2.mp4"});
}

TEST(ShrinkVideo, RefusesAResultThatSavesTooLittleAndLeavesNothing) {
    TempDir dir;
    const auto input = clip(dir, "Rough.mp4", 64, 36, 0.3, 30, false, "-crf 51");
    std::string error;
    EXPECT_TRUE(run("shrink", {input}, &error).empty());
    EXPECT_EQ(error, "This video is already small");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"Rough.mp4"});
}

TEST(VideoToGIF, TenFramesASecondAtMost480AcrossLoopingForEver) {
    TempDir dir;
    const auto input = clip(dir, "Clip.mp4", 640, 360, 0.55);
    std::vector<double> progress;
    auto result = run("gif", {input}, nullptr, &progress);
    ASSERT_EQ(result, Paths{dir / "Clip.gif"});
    EXPECT_EQ(progress, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1.0}));
    auto probed = probe(result[0], true);
    auto v = stream(probed, "video");
    EXPECT_EQ(v.value("codec_name", ""), "gif");
    EXPECT_EQ(v.value("width", 0), 480);
    EXPECT_EQ(v.value("height", 0), 270);
    ASSERT_EQ(probed["frames"].size(), 5u);
    for (auto& f : probed["frames"])
        EXPECT_EQ(f.value("pkt_duration", 0), 10); // hundredths of a second
    const std::string bytes = testing_support::readText(result[0]);
    // The looping extension with a count of 0: repeat for ever.
    EXPECT_NE(bytes.find(std::string("NETSCAPE2.0\x03\x01\x00\x00", 16)), std::string::npos);
}

// A file whose pictures can't be read is named as unreadable by every video action: never a save
// failure, never a result that holds only its sound.
TEST(VideoInputs, BadFilesGiveAMessageAndLeaveNothing) {
    TempDir dir;
    ffmpeg("-f lavfi -i sine=duration=0.3 -c:a aac " + quote((dir / "sound.mp4").string()));
    ffmpeg("-f lavfi -i testsrc2=size=64x48:duration=0.1 -frames:v 1 " + quote((dir / "photo.jpg").string()));
    fs::rename(dir / "photo.jpg", dir / "photo.mov");
    testing_support::writeText(dir / "empty.mp4", "");
    // A movie cut off before its index (written at the end) arrived.
    clip(dir, "whole.mp4", 160, 90, 1.0);
    const auto whole = testing_support::readText(dir / "whole.mp4");
    testing_support::writeText(dir / "cut.mp4", whole.substr(0, whole.size() / 2));
    fs::remove(dir / "whole.mp4");
    // A WebM cut off at the start of its first cluster of frames: its header opens, no frame decodes.
    ffmpeg("-f lavfi -i testsrc2=size=64x48:duration=0.5 -c:v libvpx " +
           quote((dir / "whole.webm").string()));
    const auto webm = testing_support::readText(dir / "whole.webm");
    const auto cluster = webm.find("\x1F\x43\xB6\x75");
    ASSERT_NE(cluster, std::string::npos);
    testing_support::writeText(dir / "header.webm", webm.substr(0, cluster + 8));
    fs::remove(dir / "whole.webm");
    // Movies whose sound plays but whose every picture is damaged: in a transport stream the
    // picture's size is never found (FFmpeg reports 0 × 0); in an MP4 the header states it, yet no
    // frame decodes.
    clip(dir, "good.mp4", 64, 48, 1.0);
    ffmpeg("-i " + quote((dir / "good.mp4").string()) + " -c:a copy -c:v mpeg2video -bsf:v noise=amount=1 " +
           quote((dir / "damaged.ts").string()));
    ffmpeg("-i " + quote((dir / "good.mp4").string()) + " -c copy -bsf:v noise=amount=1 " +
           quote((dir / "damaged.mp4").string()));
    fs::remove(dir / "good.mp4");
    const auto before = dir.list();

    const std::string noVideo = "No video found in this file";
    struct Case {
        std::string file, message;
    } cases[] = {
        {"sound.mp4", noVideo},
        {"photo.mov", noVideo},
        {"empty.mp4", "Couldn't open empty.mp4"},
        {"cut.mp4", "Couldn't open cut.mp4"},
        {"header.webm", "Couldn't read header.webm"},
        {"damaged.ts", "Couldn't read damaged.ts"},
        {"damaged.mp4", "Couldn't read damaged.mp4"},
    };
    for (auto& c : cases)
        for (const char* id : {"shrink", "gif", "1x1"}) {
            std::string error;
            EXPECT_TRUE(run(id, {dir / c.file}, &error).empty()) << id << " " << c.file;
            EXPECT_EQ(error, c.message) << id << " " << c.file;
        }
    EXPECT_EQ(dir.list(), before);
}

// A clip whose frames come at changing intervals, and a 10-bit HEVC one: both convert.
TEST(VideoInputs, VariableFrameRateAndTenBitHEVC) {
    TempDir dir;
    ffmpeg("-f lavfi -i testsrc2=size=160x90:rate=30:duration=1 -vf "
           "\"setpts='if(lt(N,10),N/10,1+(N-10)/30)/TB'\" "
           "-fps_mode vfr -c:v libx264 -crf 5 -preset ultrafast " +
           quote((dir / "vfr.mp4").string()));
    ffmpeg("-f lavfi -i testsrc2=size=160x90:rate=30:duration=0.4 -c:v libx265 -pix_fmt yuv420p10le -crf 5 "
           "-x265-params log-level=none " +
           quote((dir / "hevc.mp4").string()));
    const auto vfrIn = probe(dir / "vfr.mp4", true)["frames"];

    auto shrunk = run("shrink", {dir / "vfr.mp4"});
    ASSERT_EQ(shrunk.size(), 1u);
    const auto vfrOut = probe(shrunk[0], true)["frames"];
    ASSERT_EQ(vfrOut.size(), vfrIn.size());
    // The frames keep their own times.
    for (size_t i : {size_t(1), size_t(9), size_t(12)})
        EXPECT_NEAR(std::stod(vfrOut[i].value("pts_time", "0")), std::stod(vfrIn[i].value("pts_time", "0")),
                    0.002);
    EXPECT_EQ(run("gif", {dir / "vfr.mp4"}).size(), 1u);

    auto hevc = run("shrink", {dir / "hevc.mp4"});
    ASSERT_EQ(hevc.size(), 1u);
    auto v = stream(probe(hevc[0]), "video");
    EXPECT_EQ(v.value("codec_name", ""), "h264");
    EXPECT_EQ(v.value("pix_fmt", ""), "yuv420p");
    EXPECT_EQ(run("gif", {dir / "hevc.mp4"}).size(), 1u);
}

namespace {
// An FLI animation (Autodesk's format, which FFmpeg reads but cannot write) of `frames` frames of
// 32 × 24 at 14 frames a second: a palette, then each frame one grey run per line.
std::string fliAnimation(int frames) {
    auto le16 = [](std::string& s, unsigned v) { s += char(v & 0xff), s += char(v >> 8 & 0xff); };
    auto le32 = [&](std::string& s, unsigned v) { le16(s, v & 0xffff), le16(s, v >> 16); };
    std::string body;
    for (int i = 0; i < frames; ++i) {
        std::string chunks;
        int count = 1;
        if (i == 0) {
            std::string palette;
            le16(palette, 1);
            palette += '\0', palette += '\0'; // skip none, then all 256 colours
            for (int c = 0; c < 256; ++c)
                palette += std::string(3, char(c * 63 / 255));
            le32(chunks, unsigned(6 + palette.size())), le16(chunks, 11), chunks += palette;
            ++count;
        }
        std::string lines;
        for (int y = 0; y < 24; ++y)
            lines += '\x01', lines += char(32), lines += char(i * 30);
        le32(chunks, unsigned(6 + lines.size())), le16(chunks, 15), chunks += lines;
        le32(body, unsigned(16 + chunks.size())), le16(body, 0xF1FA), le16(body, unsigned(count));
        body += std::string(8, '\0') + chunks;
    }
    std::string file;
    le32(file, unsigned(128 + body.size())), le16(file, 0xAF11), le16(file, unsigned(frames));
    le16(file, 32), le16(file, 24), le16(file, 8), le16(file, 0), le16(file, 5); // 5/70 s a frame
    file.resize(128, '\0');
    return file + body;
}

// How long a file's frames last as ffprobe decodes them: the last frame's time plus one frame.
double decodedLength(const fs::path& file) {
    double last = 0, step = 0;
    const auto probed = probe(file, true);
    for (auto& f : probed["frames"]) {
        if (f.value("media_type", "") != "video") continue;
        last = std::stod(f.value("best_effort_timestamp_time", "0"));
        step = std::stod(f.value("pkt_duration_time", f.value("duration_time", "0")));
    }
    return last + step;
}
} // namespace

// A header may state a length the frames never reach (a damaged or cut-off file) or none at all
// (FLI animations, live recordings): the GIF and the crops follow the frames, with no frozen
// last frame padding them out, and a clip without a stated length converts.
TEST(VideoInputs, LengthsFollowTheFramesNotTheHeader) {
    TempDir dir;
    // 1 s of frames whose movie header says about 600 hours.
    clip(dir, "whole.mp4", 64, 48, 1.0, 10, false, "-movflags +faststart");
    std::string lying = testing_support::readText(dir / "whole.mp4");
    const auto mvhd = lying.find("mvhd");
    ASSERT_NE(mvhd, std::string::npos);
    ASSERT_EQ(lying[mvhd + 4], '\0') << "a version 0 header: 32-bit times";
    lying.replace(mvhd + 4 + 4 + 8 + 4, 4, "\x7f\xff\xff\x00", 4);
    testing_support::writeText(dir / "lying.mp4", lying);
    // A 3 s WebM whose download stopped a third of the way in.
    ffmpeg(
        "-f lavfi -i testsrc2=size=160x120:rate=10:duration=3 -c:v libvpx -b:v 1M -cluster_time_limit 200 " +
        quote((dir / "whole.webm").string()));
    const std::string webm = testing_support::readText(dir / "whole.webm");
    testing_support::writeText(dir / "cut.webm", webm.substr(0, webm.size() / 3));
    // Matroska written live carries no length; nor does FLI.
    ffmpeg("-f lavfi -i testsrc2=size=64x36:rate=10:duration=0.5 -c:v libx264 -preset ultrafast -crf 5 "
           "-f matroska -live 1 " +
           quote((dir / "live.mkv").string()));
    testing_support::writeText(dir / "anim.fli", fliAnimation(7));
    fs::remove(dir / "whole.mp4");
    fs::remove(dir / "whole.webm");

    for (const char* name : {"lying.mp4", "cut.webm", "live.mkv", "anim.fli"}) {
        const fs::path input = dir / name;
        const double frames = decodedLength(input);
        ASSERT_GT(frames, 0.3) << name;
        ASSERT_LT(frames, 1.5) << name;
        const auto gif = run("gif", {input});
        ASSERT_EQ(gif.size(), 1u) << name;
        const double gifFrames = double(probe(gif[0], true)["frames"].size());
        EXPECT_GE(gifFrames, std::floor(frames * 10) - 1) << name;
        EXPECT_LE(gifFrames, std::ceil(frames * 10)) << name << ": no frozen frames past the last one";
        std::string error;
        const auto crop = run("1x1", {input}, &error);
        ASSERT_EQ(crop.size(), 1u) << name << ": " << error;
        const double cropped = std::stod(probe(crop[0])["format"].value("duration", "0"));
        EXPECT_NEAR(cropped, frames, 0.15) << name;
    }
}

// A sound track that no decoder reads (it has no sample description) is left out: the picture
// still shrinks and crops.
TEST(VideoInputs, AnUnreadableSoundTrackIsLeftOut) {
    TempDir dir;
    clip(dir, "whole.mp4", 160, 90, 0.5, 30, true, "-crf 5");
    std::string bytes = testing_support::readText(dir / "whole.mp4");
    // The sound track's sample description box becomes a free box of the same size.
    const auto description = bytes.find("stsd", bytes.find("soun"));
    ASSERT_NE(description, std::string::npos);
    bytes.replace(description, 4, "free");
    testing_support::writeText(dir / "Mute.mp4", bytes);
    for (const char* id : {"shrink", "1x1"}) {
        std::string error;
        const auto result = run(id, {dir / "Mute.mp4"}, &error);
        ASSERT_EQ(result.size(), 1u) << id << ": " << error;
        const auto probed = probe(result[0]);
        EXPECT_FALSE(stream(probed, "video").is_null()) << id;
        EXPECT_TRUE(stream(probed, "audio").is_null()) << id;
    }
}

TEST(GifWriter, FailsWithItsOwnMessages) {
    TempDir dir;
    auto messageOf = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    };
    EXPECT_EQ(messageOf([&] { GifWriter(dir / "empty.gif").finish(); }), "Couldn't save the GIF");
    EXPECT_EQ(messageOf([&] { GifWriter gif(dir / "missing" / "a.gif"); }), "Couldn't create the GIF");
}
