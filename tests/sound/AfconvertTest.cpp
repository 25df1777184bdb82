#include "SoundFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace sound_fixtures;
namespace fs = std::filesystem;

namespace {
ProcessResult afconvert(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {realAfconvert().string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runProcess(argv);
}

std::string lastLine(const std::string& text) {
    auto end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    auto start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}
} // namespace

TEST(Afconvert, RefusesCommandLinesItDoesNotTakeWithAReason) {
    TempDir dir;
    const std::string in = (dir / "in.wav").string(), out = (dir / "out.wav").string();
    makeTone(in);
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{}, "Both a file format (-f) and a data format (-d) are needed"},
        {{"-f", "WAVE", in, out}, "Both a file format (-f) and a data format (-d) are needed"},
        {{"-f", "WAVE", "-d", "LEI32", in, out}, "Data format LEI32 can't be written as file format WAVE"},
        {{"-f", "AIFF", "-d", "LEI16", in, out}, "Data format LEI16 can't be written as file format AIFF"},
        {{"-f", "mp3", "-d", "mp3", in, out}, "Data format mp3 can't be written as file format mp3"},
        {{"-f", "WAVE", "-d", "LEI16", "-b", "128000", in, out}, "A bit rate (-b) applies only to AAC"},
        {{"-f", "m4af", "-d", "aac", "-b", "fast", in, out},
         "The bit rate must be a whole number of bits per second, not fast"},
        {{"-f", "m4af", "-d", "aac", "-b", "-5", in, out},
         "The bit rate must be a whole number of bits per second, not -5"},
        {{"-f", "WAVE", "-d", "LEI16", in}, "One input file and one output file are needed"},
        {{"-f", "WAVE", "-d", "LEI16", in, out, out}, "One input file and one output file are needed"},
        {{"-f", "WAVE", "-d", "LEI16", "-q", "127", in, out}, "Unknown option -q"},
        {{"-f", "WAVE", "-d", "LEI16", "-f", "AIFF", in, out}, "Option -f is given twice"},
        {{"-f", "WAVE", "-d"}, "Option -d needs a value"},
    };
    for (auto& c : cases) {
        auto r = afconvert(c.arguments);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(lastLine(r.err), c.reason);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(Afconvert, WritesEachFormatKeepingRateAndChannels) {
    TempDir dir;
    struct Source {
        const char* name;
        int rate, channels;
        const char* options;
        const char* flacFormat; // FLAC keeps the depth the source really has
    } sources[] = {
        {"mono.wav", 22050, 1, "", "s16"},
        {"deep.wav", 96000, 2, "-c:a pcm_s24le", "s32"},
        {"six.flac", 48000, 6, "", "s16"},
        {"three.mp3", 32000, 2, "", "s16"},
        {"float.wav", 44100, 3, "-c:a pcm_f32le", "s32"},
    };
    struct Target {
        std::vector<std::string> arguments;
        const char* extension;
        const char* codec;
    } targets[] = {
        {{"-f", "WAVE", "-d", "LEI16"}, "wav", "pcm_s16le"},
        {{"-f", "WAVE", "-d", "LEI24"}, "wav", "pcm_s24le"},
        {{"-f", "AIFF", "-d", "BEI16"}, "aiff", "pcm_s16be"},
        {{"-f", "AIFF", "-d", "BEI24"}, "aiff", "pcm_s24be"},
        {{"-f", "m4af", "-d", "aac", "-b", "128000"}, "m4a", "aac"},
        {{"-f", "flac", "-d", "flac"}, "flac", "flac"},
    };
    for (auto& s : sources) {
        makeTone(dir / s.name, 0.3, s.rate, s.channels, s.options);
        for (auto& t : targets) {
            const auto out = dir / (std::string("out.") + t.extension);
            auto arguments = t.arguments;
            arguments.push_back((dir / s.name).string());
            arguments.push_back(out.string());
            auto r = afconvert(arguments);
            ASSERT_EQ(r.status, 0) << s.name << " to " << t.codec << ": " << r.err;
            EXPECT_EQ(r.err, "");
            auto found = probe(out);
            EXPECT_EQ(found["codec_name"], t.codec) << s.name;
            EXPECT_EQ(found["sample_rate"], std::to_string(s.rate)) << s.name << " to " << t.codec;
            EXPECT_EQ(found["channels"], std::to_string(s.channels)) << s.name << " to " << t.codec;
            if (std::string(t.codec) == "flac") {
                EXPECT_EQ(found["sample_fmt"], s.flacFormat) << s.name;
            }
            fs::remove(out);
        }
    }
}

// A rate the format can't hold (AAC takes a fixed list, FFmpeg's FLAC nothing above 655,350 Hz) is
// resampled to the nearest one it can, keeping the sound's length; rates it holds are kept.
TEST(Afconvert, ResamplesARateTheFormatCanNotHoldToTheNearestOneItHolds) {
    TempDir dir;
    makeTone(dir / "44000.wav", 0.5, 44000, 1);
    makeTone(dir / "705600.wav", 0.5, 705600, 2);
    struct Case {
        const char* source;
        std::vector<std::string> arguments;
        const char* extension;
        int rate;
    } cases[] = {
        {"44000.wav", {"-f", "m4af", "-d", "aac", "-b", "64000"}, "m4a", 44100},
        {"44000.wav", {"-f", "flac", "-d", "flac"}, "flac", 44000},
        {"705600.wav", {"-f", "m4af", "-d", "aac", "-b", "128000"}, "m4a", 96000},
        {"705600.wav", {"-f", "flac", "-d", "flac"}, "flac", 384000},
        {"705600.wav", {"-f", "WAVE", "-d", "LEI24"}, "wav", 705600},
    };
    for (auto& c : cases) {
        const auto out = dir / (std::string("out.") + c.extension);
        auto arguments = c.arguments;
        arguments.push_back((dir / c.source).string());
        arguments.push_back(out.string());
        auto r = afconvert(arguments);
        ASSERT_EQ(r.status, 0) << c.source << " to " << c.extension << ": " << r.err;
        EXPECT_EQ(probe(out)["sample_rate"], std::to_string(c.rate)) << c.source << " to " << c.extension;
        auto length = runProcess(
            {"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", out.string()});
        EXPECT_NEAR(std::stod(length.out), 0.5, 0.05) << c.source << " to " << c.extension;
        fs::remove(out);
    }
    // Twenty samples at 80 kHz are too few for the resampler to give any: refused, nothing written.
    makeTone(dir / "blip.wav", 20.0 / 80000, 80000, 1);
    auto r = afconvert({"-f", "m4af", "-d", "aac", (dir / "blip.wav").string(), (dir / "blip.m4a").string()});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(lastLine(r.err), "Too little sound in blip.wav to convert");
    EXPECT_FALSE(fs::exists(dir / "blip.m4a"));
}

TEST(Afconvert, RefusesWhatItCannotDecodeAndLeavesNoOutput) {
    TempDir dir;
    makeVideo(dir / "silent.mp4", false);
    makeBrokenWAV(dir / "broken.wav");
    writeText(dir / "empty.wav", "");
    writeText(dir / "notes.mp3", "These are notes, not sound.\n");
    for (const char* name : {"silent.mp4", "broken.wav", "empty.wav", "notes.mp3", "missing.wav"}) {
        const auto before = dir.list();
        auto r = afconvert({"-f", "flac", "-d", "flac", (dir / name).string(), (dir / "out.flac").string()});
        EXPECT_NE(r.status, 0) << name;
        EXPECT_NE(lastLine(r.err).find(name), std::string::npos) << "the reason names the file: " << r.err;
        EXPECT_EQ(dir.list(), before) << name;
    }
}

TEST(Afconvert, NeverReplacesAnExistingOutput) {
    TempDir dir;
    makeTone(dir / "in.wav");
    writeText(dir / "out.aiff", "keep me");
    auto r = afconvert({"-f", "AIFF", "-d", "BEI16", (dir / "in.wav").string(), (dir / "out.aiff").string()});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(lastLine(r.err), "out.aiff exists already");
    EXPECT_EQ(readText(dir / "out.aiff"), "keep me");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"in.wav", "out.aiff"}));
}

TEST(Afconvert, TakesTheSoundOfAVideo) {
    TempDir dir;
    makeVideo(dir / "clip.mp4", true);
    auto r =
        afconvert({"-f", "WAVE", "-d", "LEI16", (dir / "clip.mp4").string(), (dir / "clip.wav").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(probe(dir / "clip.wav")["codec_name"], "pcm_s16le");
}

TEST(RunMode, SoundActionsFromTheCommandLine) {
    TempDir dir, home;
    makeTone(dir / "Tone.wav");
    makeVideo(dir / "Silent clip.mp4", false);
    const std::vector<std::string> env = {"HOME=" + home.path().string(),
                                          "XDG_CONFIG_HOME=" + (home / ".config").string()};
    auto ok = runProcess({quillabyExecutable().string(), "--run", "m4a", (dir / "Tone.wav").string()}, env);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, (dir / "Tone.m4a").string() + "\n");
    EXPECT_EQ(probe(dir / "Tone.m4a")["codec_name"], "aac");
    auto failed =
        runProcess({quillabyExecutable().string(), "--run", "mp3", (dir / "Silent clip.mp4").string()}, env);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "FAILED: No sound found in Silent clip.mp4\n");

    // A sound file the converter can't read is looked into by the media layer.
    fs::copy_file(dir / "Silent clip.mp4", dir / "Silent.m4a");
    auto unread =
        runProcess({quillabyExecutable().string(), "--run", "mp3", (dir / "Silent.m4a").string()}, env);
    EXPECT_EQ(unread.status, 1);
    EXPECT_EQ(unread.out, "FAILED: No sound found in Silent.m4a\n");
}
