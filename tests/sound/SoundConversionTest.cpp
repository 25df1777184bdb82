/*
 * Runs convertSound and runSoundAction against shell scripts placed as the bundle's afconvert and
 * lame helpers. Each script appends its arguments as one tab-separated line to a log in the bundle
 * root. It then either execs the real staged helper or plays out a scripted failure. The fixture
 * installs in-memory defaults and points TMPDIR and the bundle root at private directories.
 * Teardown requires the TMPDIR directory to be empty, so every test also checks that conversions
 * remove their scratch files. Results are checked through the logged calls and through ffprobe
 * readings of the output files.
 */
#include "actions/sound/SoundConversion.h"
#include "SoundFixtures.h"
#include "actions/ActionError.h"
#include "actions/Catalogue.h"
#include "actions/sound/AudioActions.h"
#include "core/Bundle.h"
#include "core/Defaults.h"
#include "core/Uuid.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace testing_support;
using namespace sound_fixtures;
namespace fs = std::filesystem;

namespace {
using Call = std::vector<std::string>;

// Runs one conversion with its own bundle, whose helpers are stand-ins that record every command line
// before doing their work, and its own temporary directory, which must be empty again afterwards.
class SoundConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        defaults = std::make_shared<MemoryDefaults>();
        Defaults::install(defaults);
        // Remembers a caller's TMPDIR; if none was set, TearDown unsets it again.
        if (const char* t = std::getenv("TMPDIR")) savedTmp = t;
        ::setenv("TMPDIR", tmp.path().c_str(), 1);
        bundle::setRoot(bundleRoot.path());
        // The Helpers folder must exist before standIn writes scripts into it.
        fs::create_directories(helpers());
    }
    void TearDown() override {
        // Checked before TMPDIR is restored, while tmp is still the directory the conversions
        // used.
        EXPECT_TRUE(fs::is_empty(tmp.path()))
            << "something of a conversion stayed in the temporary directory";
        if (savedTmp)
            ::setenv("TMPDIR", savedTmp->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        // Clears the bundle root and installs fresh defaults, so nothing set by this test reaches
        // the next one.
        bundle::setRoot({});
        Defaults::install(std::make_shared<MemoryDefaults>());
    }

    fs::path helpers() const { return bundleRoot / "Helpers"; }
    fs::path log(const std::string& tool) const { return bundleRoot / (tool + ".log"); }

    // A helper that records its arguments, then runs `body` (by default the real helper).
    void standIn(const std::string& tool, std::string body = "") {
        // An empty body means pass-through: the script execs the real lame for "lame" and the real
        // afconvert for any other name, forwarding all arguments.
        if (body.empty())
            body = "exec " + quote((tool == "lame" ? realLame() : realAfconvert()).string()) + " \"$@\"";
        const fs::path path = helpers() / tool;
        // Each run writes every argument followed by a tab, then a newline, giving one line per
        // invocation. For example, the arguments -f flac log as "-f\tflac\t".
        writeText(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\t' \"$a\"; done >> " +
                            quote(log(tool).string()) + "\necho >> " + quote(log(tool).string()) + "\n" +
                            body + "\n");
        // owner_all sets the execute bit; a helper without it counts as missing, as the LAME test
        // below shows.
        fs::permissions(path, fs::perms::owner_all);
    }
    void realHelpers() {
        standIn("afconvert");
        standIn("lame");
    }

    // Rebuilds one Call per logged line. The trailing tab only ends the last field, because
    // getline stops at end of input without adding an empty field.
    std::vector<Call> calls(const std::string& tool) const {
        std::vector<Call> result;
        std::istringstream lines(readText(log(tool)));
        for (std::string line; std::getline(lines, line);) {
            Call call;
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, '\t');)
                call.push_back(field);
            result.push_back(call);
        }
        return result;
    }
    // Removing both logs makes the next assertions see only the calls of the next conversion.
    void forgetCalls() {
        fs::remove(log("afconvert"));
        fs::remove(log("lame"));
    }

    // The one result of a conversion, or the message it failed with.
    std::string fails(const fs::path& input, SoundFormat format) {
        // Only ActionError becomes a message to compare. Any other exception escapes and fails the
        // test, and "(no failure)" makes an unexpected success visible in the comparison.
        try {
            convertSound(input, format, nullptr);
        } catch (const ActionError& e) {
            return e.message();
        }
        return "(no failure)";
    }

    // A private folder of the conversion holds its intermediate WAV.
    bool isScratchWAV(const fs::path& p) const {
        // A scratch WAV is TMPDIR/<uuid>/sound.wav: named sound.wav, in a folder whose name parses
        // as a UUID, directly under tmp.
        return p.filename() == "sound.wav" && p.parent_path().parent_path() == tmp.path() &&
               Uuid::parse(p.parent_path().filename().string()).has_value();
    }

    // work holds inputs and results, bundleRoot holds Helpers and the logs, and tmp is where
    // TMPDIR points.
    TempDir work, bundleRoot, tmp;
    std::optional<std::string> savedTmp;
    std::shared_ptr<MemoryDefaults> defaults;
};
} // namespace

// Values below 0 behave like 0 and values above 2 behave like 2, as the -1 and 5 rows show.
TEST_F(SoundConversionTest, QualityChoosesDepthAndBitRateAndTheSoundKeepsItsRateAndChannels) {
    realHelpers();
    const auto input = work / "Noise.aif";
    // White noise at 48 kHz stereo makes encoders use their full bit budget and shows that rate
    // and channels survive.
    makeNoise(input, 1, 48000, 2);
    struct Case {
        int quality;
        const char *wav, *aiff, *aac;
        const char* mp3;
    } cases[] = {
        {-1, "LEI16", "BEI16", "128000", "128"}, {0, "LEI16", "BEI16", "128000", "128"},
        {1, "LEI16", "BEI16", "192000", "192"},  {2, "LEI24", "BEI24", "256000", "320"},
        {5, "LEI24", "BEI24", "256000", "320"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("soundQuality " + std::to_string(c.quality));
        defaults->set("soundQuality", c.quality);
        // Quality 2 or higher selects 24-bit PCM, which ffprobe names pcm_s24le or pcm_s24be.
        const bool deep = c.quality >= 2;
        struct Expected {
            SoundFormat format;
            Call arguments;
            std::string codec;
        } expected[] = {
            {SoundFormat::wav, {"-f", "WAVE", "-d", c.wav}, deep ? "pcm_s24le" : "pcm_s16le"},
            {SoundFormat::aiff, {"-f", "AIFF", "-d", c.aiff}, deep ? "pcm_s24be" : "pcm_s16be"},
            {SoundFormat::m4a, {"-f", "m4af", "-d", "aac", "-b", c.aac}, "aac"},
            {SoundFormat::flac, {"-f", "flac", "-d", "flac"}, "flac"},
        };
        for (auto& e : expected) {
            forgetCalls();
            const auto result = convertSound(input, e.format, nullptr);
            const auto target = work / ("Noise." + rawValue(e.format));
            ASSERT_EQ(result, Paths{target});
            Call call = e.arguments;
            call.push_back(input.string());
            call.push_back(target.string());
            // Every format but MP3 is made in one afconvert run straight from input to target,
            // with no scratch WAV.
            EXPECT_EQ(calls("afconvert"), std::vector<Call>{call}) << "one direct run, nothing else";
            auto found = probe(target);
            EXPECT_EQ(found["codec_name"], e.codec);
            EXPECT_EQ(found["sample_rate"], "48000");
            EXPECT_EQ(found["channels"], "2");
            if (e.format == SoundFormat::m4a) {
                // The AAC encoder only approximates the requested rate; 15% tolerance means 192000
                // accepts 163200 to 220800.
                EXPECT_NEAR(std::stod(found["bit_rate"]), std::stod(c.aac), std::stod(c.aac) * 0.15);
            }
            fs::remove(target);
        }

        forgetCalls();
        const auto mp3 = convertSound(input, SoundFormat::mp3, nullptr);
        ASSERT_EQ(mp3, Paths{work / "Noise.mp3"});
        auto converter = calls("afconvert");
        ASSERT_EQ(converter.size(), 1u);
        // The last argument is the scratch WAV path, which differs each run, so it is compared
        // separately below.
        EXPECT_EQ(Call(converter[0].begin(), converter[0].end() - 1),
                  (Call{"-f", "WAVE", "-d", "LEI16", input.string()}))
            << "the WAV for LAME is 16-bit whatever the quality";
        EXPECT_TRUE(isScratchWAV(converter[0].back())) << converter[0].back();
        auto encoder = calls("lame");
        ASSERT_EQ(encoder.size(), 1u);
        // The six arguments are --silent, -h, -b, the rate, the scratch WAV and the output.
        ASSERT_EQ(encoder[0].size(), 6u);
        EXPECT_EQ(Call(encoder[0].begin(), encoder[0].begin() + 5),
                  (Call{"--silent", "-h", "-b", c.mp3, converter[0].back()}));
        // LAME's output name is not compared; the listing check after removing the MP3 shows that
        // no other file stays.
        EXPECT_EQ(fs::path(encoder[0][5]).parent_path(), work.path()) << "LAME writes beside its result";
        auto found = probe(mp3[0]);
        EXPECT_EQ(found["codec_name"], "mp3");
        // ffprobe reports bits per second while LAME takes kbps, so 320 becomes "320000".
        EXPECT_EQ(found["bit_rate"], std::string(c.mp3) + "000");
        EXPECT_EQ(found["sample_rate"], "48000");
        fs::remove(mp3[0]);
        EXPECT_EQ(work.list(), std::vector<std::string>{"Noise.aif"}) << "no hidden partial result";
    }
}

// A 16-bit WAV input skips afconvert; lame's fifth argument is the input file itself.
TEST_F(SoundConversionTest, A16BitWAVGoesToLAMEAsItIsAndGivesTheSameMP3) {
    realHelpers();
    const auto input = work / "Song.wav";
    makeNoise(input, 1, 44100, 2);
    const auto mp3 = convertSound(input, SoundFormat::mp3, nullptr);
    ASSERT_EQ(mp3, Paths{work / "Song.mp3"});
    EXPECT_TRUE(calls("afconvert").empty()) << "no converter pass before LAME";
    auto encoder = calls("lame");
    ASSERT_EQ(encoder.size(), 1u);
    EXPECT_EQ(encoder[0][4], input.string());

    // The same bytes as LAME makes of the converter's own 16-bit WAV of the file.
    sh(quote(realAfconvert().string()) + " -f WAVE -d LEI16 " + quote(input.string()) + " " +
       quote((work / "plain.wav").string()));
    // With soundQuality unset, the rate is 192 kbps, as for quality 1 above. Byte equality with
    // this manual afconvert-then-lame pipeline shows that skipping the converter changes nothing.
    sh(quote(realLame().string()) + " --silent -h -b 192 " + quote((work / "plain.wav").string()) + " " +
       quote((work / "through.mp3").string()));
    EXPECT_EQ(readText(mp3[0]), readText(work / "through.mp3"));
}

// One MP3 reports 0.1 at the start, 0.4 once its WAV exists, and 1 at the end; FLAC has no middle
// step.
TEST_F(SoundConversionTest, ProgressIsReportedAtTheStartAfterTheMP3sWAVAndAtTheEnd) {
    realHelpers();
    makeTone(work / "a.wav");
    makeTone(work / "b.wav");
    std::vector<double> seen;
    const Progress record = [&](double p) { seen.push_back(p); };
    convertSound(work / "a.wav", SoundFormat::mp3, record);
    EXPECT_EQ(seen, (std::vector<double>{0.1, 0.4, 1}));
    seen.clear();
    convertSound(work / "a.wav", SoundFormat::flac, record);
    EXPECT_EQ(seen, (std::vector<double>{0.1, 1}));

    // Through the catalogue each file's share is scaled to the whole run.
    seen.clear();
    const auto offer = actions({work / "a.wav", work / "b.wav"});
    ASSERT_TRUE(offered(offer, "mp3"));
    // a.mp3 already exists from the first conversion, so this result takes the next name, "a
    // 2.mp3".
    EXPECT_EQ(runSoundAction("mp3", offer.files, record), (Paths{work / "a 2.mp3", work / "b.mp3"}));
    // Each of the two files gets half the range. The first file maps 0.1, 0.4 and 1 to 0.05, 0.2
    // and 0.5. The second file adds 0.5 to give 0.55, 0.7 and 1.
    const std::vector<double> expected = {0.05, 0.2, 0.5, 0.55, 0.7, 1};
    ASSERT_EQ(seen.size(), expected.size());
    // EXPECT_DOUBLE_EQ is used because sums like 0.5 + 0.05 are not exact in binary floating
    // point.
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_DOUBLE_EQ(seen[i], expected[i]);
}

// A failed direct run is followed by a run to a scratch WAV and a run from it to the target. No
// error is reported, and the broken file the first run left is overwritten.
TEST_F(SoundConversionTest, AFailedDirectConversionIsTriedAgainFromTheWAVWithoutAWord) {
    // This converter cannot read anything but its own WAV for FLAC, and leaves a broken file
    // where the result goes when it fails.
    standIn("afconvert", "for last; do :; done\n"
                         "case \"$2 $5\" in\n"
                         "  'flac '*/sound.wav) ;;\n"
                         "  flac*) echo 'half a file' > \"$last\"; echo 'unreadable input' >&2; exit 1 ;;\n"
                         "esac\n"
                         "exec " +
                             quote(realAfconvert().string()) + " \"$@\"");
    const auto input = work / "Song.mp3";
    makeTone(input, 0.5, 22050, 1);
    const auto result = convertSound(input, SoundFormat::flac, nullptr);
    EXPECT_EQ(result, Paths{work / "Song.flac"});
    auto found = probe(work / "Song.flac");
    EXPECT_EQ(found["codec_name"], "flac");
    EXPECT_EQ(found["sample_rate"], "22050");
    EXPECT_EQ(found["channels"], "1");
    auto runs = calls("afconvert");
    // Three runs: the failed direct one, input to scratch WAV, and scratch WAV to target.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (Call{"-f", "flac", "-d", "flac", input.string(), result[0].string()}));
    // runs[2][4] is the fifth argument of the third run, its input.
    EXPECT_EQ(runs[1].back(), runs[2][4]) << "the WAV made second is the input of the third run";
    EXPECT_TRUE(isScratchWAV(runs[1].back())) << runs[1].back();
    EXPECT_EQ(runs[2], (Call{"-f", "flac", "-d", "flac", runs[1].back(), result[0].string()}));
}

// Whatever the cause, each case fails with "No sound found in" plus the file name, and the folder
// stays as it was.
TEST_F(SoundConversionTest, InputsWithoutReadableSoundFailByNameAndLeaveNothing) {
    realHelpers();
    makeVideo(work / "Clip without sound.mp4", false);
    makeBrokenWAV(work / "broken.wav");
    writeText(work / "empty.wav", "");
    writeText(work / "notes.mp3", "These are notes, not sound.\n");
    makeVideoWithUnreadableSound(work / "Clip with unreadable sound.mp4");
    makePrimingOnlyMP3(work / "Header only.mp3");
    struct Case {
        const char* name;
        SoundFormat format;
    } cases[] = {
        {"Clip without sound.mp4", SoundFormat::mp3},
        {"Clip without sound.mp4", SoundFormat::wav},
        {"Clip with unreadable sound.mp4", SoundFormat::mp3},
        {"Clip with unreadable sound.mp4", SoundFormat::wav},
        {"Header only.mp3", SoundFormat::wav},
        {"Header only.mp3", SoundFormat::flac},
        {"Header only.mp3", SoundFormat::aiff},
        {"broken.wav", SoundFormat::flac},
        {"broken.wav", SoundFormat::mp3},
        {"empty.wav", SoundFormat::m4a},
        {"notes.mp3", SoundFormat::wav},
    };
    // Listed once; each failing case must leave exactly this listing.
    const auto before = work.list();
    for (auto& c : cases) {
        EXPECT_EQ(fails(work / c.name, c.format), std::string("No sound found in ") + c.name);
        EXPECT_EQ(work.list(), before) << c.name;
    }
}

// A .mov with sound goes straight through the real helpers; its WAV is 16-bit at the default
// quality.
TEST_F(SoundConversionTest, TheSoundOfAVideoBecomesMP3AndWAV) {
    realHelpers();
    makeVideo(work / "Clip.mov", true);
    EXPECT_EQ(convertSound(work / "Clip.mov", SoundFormat::mp3, nullptr), Paths{work / "Clip.mp3"});
    EXPECT_EQ(convertSound(work / "Clip.mov", SoundFormat::wav, nullptr), Paths{work / "Clip.wav"});
    EXPECT_EQ(probe(work / "Clip.mp3")["codec_name"], "mp3");
    EXPECT_EQ(probe(work / "Clip.wav")["codec_name"], "pcm_s16le");
}

TEST_F(SoundConversionTest, AVideoTheConverterCannotReadGoesThroughAnM4AOfItsSoundTrack) {
    // This converter reads only the exported sound track, so the video's sound must come
    // through "sound.m4a".
    standIn("afconvert", "case \"$5\" in\n"
                         "  */sound.m4a) ;;\n"
                         "  *) echo 'cannot read this container' >&2; exit 1 ;;\n"
                         "esac\n"
                         "exec " +
                             quote(realAfconvert().string()) + " \"$@\"");
    // The afconvert script checks $5, the input position after four format arguments, so only a
    // run reading sound.m4a gets through.
    standIn("lame");
    makeVideo(work / "Clip.mp4", true);
    const auto result = convertSound(work / "Clip.mp4", SoundFormat::mp3, nullptr);
    EXPECT_EQ(result, Paths{work / "Clip.mp3"});
    EXPECT_EQ(probe(work / "Clip.mp3")["codec_name"], "mp3");
    const auto converterCalls = calls("afconvert");
    // Only two afconvert runs are logged: the refused direct one and the one from sound.m4a. So
    // the sound track was exported without afconvert.
    ASSERT_EQ(converterCalls.size(), 2u);
    EXPECT_EQ(fs::path(converterCalls[1].at(4)).filename(), "sound.m4a");
}

// First no lame script exists, then one without the execute bit. Both refuse MP3 with the same
// message before any afconvert run, while AIFF still converts.
TEST_F(SoundConversionTest, WithoutAnExecutableLAMEOnlyMP3IsRefused) {
    standIn("afconvert");
    makeTone(work / "Song.wav");
    EXPECT_EQ(fails(work / "Song.wav", SoundFormat::mp3), "MP3 isn't included in this test build yet");
    writeText(helpers() / "lame", "#!/bin/sh\n");
    fs::permissions(helpers() / "lame", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fails(work / "Song.wav", SoundFormat::mp3), "MP3 isn't included in this test build yet");
    EXPECT_TRUE(calls("afconvert").empty()) << "nothing is converted for an MP3 that cannot be made";
    EXPECT_EQ(work.list(), std::vector<std::string>{"Song.wav"});
    EXPECT_EQ(convertSound(work / "Song.wav", SoundFormat::aiff, nullptr), Paths{work / "Song.aiff"});
}

// The lame script writes partial output and fails. The message is its stderr, and the partial file
// does not stay.
TEST_F(SoundConversionTest, AFailingEncoderLeavesNoPartialResult) {
    standIn("afconvert");
    standIn("lame",
            "for last; do :; done\necho 'partial frames' > \"$last\"\necho 'lame: disk on fire' >&2\nexit 1");
    makeTone(work / "Song.wav");
    EXPECT_EQ(fails(work / "Song.wav", SoundFormat::mp3), "lame: disk on fire");
    EXPECT_EQ(work.list(), std::vector<std::string>{"Song.wav"});

    // A converter that fails from the WAV too shows its own last words.
    forgetCalls();
    // Any FLAC run fails, so the direct run and the retry from WAV both fail. That makes three
    // runs, and the last stderr becomes the message.
    standIn("afconvert", "case \"$2\" in flac) echo 'FLAC writer out of order' >&2; exit 1 ;; esac\n"
                         "exec " +
                             quote(realAfconvert().string()) + " \"$@\"");
    EXPECT_EQ(fails(work / "Song.wav", SoundFormat::flac), "FLAC writer out of order");
    EXPECT_EQ(calls("afconvert").size(), 3u);
    EXPECT_EQ(work.list(), std::vector<std::string>{"Song.wav"});
}

// An apostrophe, double quotes, a dash and non-Latin letters must reach every helper unchanged.
TEST_F(SoundConversionTest, NamesWithSpacesQuotesAndOtherScriptsSurviveEveryTool) {
    realHelpers();
    const std::string stem = "It's a \"mix\" — 日本語 ü";
    makeTone(work / (stem + ".wav"));
    for (auto format : {SoundFormat::mp3, SoundFormat::m4a, SoundFormat::aiff}) {
        const auto target = work / (stem + "." + rawValue(format));
        EXPECT_EQ(convertSound(work / (stem + ".wav"), format, nullptr), Paths{target});
        EXPECT_FALSE(probe(target).empty()) << target;
    }
    // An existing result is never replaced: the next name is taken.
    EXPECT_EQ(convertSound(work / (stem + ".wav"), SoundFormat::mp3, nullptr),
              Paths{work / (stem + " 2.mp3")});
}

// HOME and XDG_CONFIG_HOME point at a temporary home, so the Downloads folder used is this one.
// The test is skipped where the folder cannot be locked.
TEST_F(SoundConversionTest, AResultFolderThatCannotBeWrittenSendsTheResultToDownloads) {
    realHelpers();
    TempDir home;
    fs::create_directories(home / "Downloads");
    ScopedVariable homeVariable("HOME", home.path().string());
    ScopedVariable configVariable("XDG_CONFIG_HOME", (home / ".config").string());
    const auto folder = work / "locked";
    fs::create_directory(folder);
    makeTone(folder / "Song.wav");
    LockedFolder lock(folder);
    if (!lock.locked()) GTEST_SKIP() << "no way to make a folder unwritable here";
    // Confirms the lock really denies writing before relying on it.
    EXPECT_NE(::access(folder.c_str(), W_OK), 0);
    EXPECT_EQ(convertSound(folder / "Song.wav", SoundFormat::mp3, nullptr),
              Paths{home / "Downloads/Song.mp3"});
    EXPECT_EQ(convertSound(folder / "Song.wav", SoundFormat::flac, nullptr),
              Paths{home / "Downloads/Song.flac"});
    EXPECT_EQ(probe(home / "Downloads/Song.flac")["codec_name"], "flac");
}

// LAME reads at most two channels: surround sound reaches it mixed down to stereo, and a tool's
// message names the dropped file, never a scratch copy.
TEST_F(SoundConversionTest, SurroundSoundBecomesStereoMP3AndMessagesNameTheInput) {
    // Six-channel input must reach LAME as stereo, and the input file must keep its six channels.
    realHelpers();
    makeTone(work / "Surround.wav", 0.3, 48000, 6);
    EXPECT_EQ(convertSound(work / "Surround.wav", SoundFormat::mp3, nullptr), Paths{work / "Surround.mp3"});
    auto found = probe(work / "Surround.mp3");
    EXPECT_EQ(found["codec_name"], "mp3");
    EXPECT_EQ(found["channels"], "2");
    EXPECT_EQ(probe(work / "Surround.wav")["channels"], "6") << "the input stays as it was";

    // $5 is the WAV LAME was given, a mixed-down scratch copy here. The expected text shows the
    // message names the input file instead.
    standIn("lame", "echo \"Can't init infile '$5'\" >&2\nexit 1");
    EXPECT_EQ(fails(work / "Surround.wav", SoundFormat::mp3), "Can't init infile 'Surround.wav'");
}
